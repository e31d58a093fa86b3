// The page as a screen reader meets it, read from Chromium's accessibility tree: a title that names the
// game, the canvas with a role and a Turkish label, the hidden field named after the focused field's
// hint, and a live region that reads out the exchange's quotes and trade results and the treasury after
// a purchase.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, run, get, touch, servedInBrowser, site, browser } from "./harness.mjs";

servedInBrowser();

async function tree(cdp) {
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const prop = (node, name) => (node.properties || []).find((p) => p.name === name)?.value?.value;
  return nodes.filter((n) => !n.ignored).map((n) => ({ role: n.role?.value, name: n.name?.value || "",
    live: prop(n, "live"), focused: prop(n, "focused"), id: n.backendDOMNodeId }));
}

// The text inside the live region, as the tree has it.
async function liveText(page) {
  return page.evaluate(() => document.getElementById("notice").innerText.trim());
}

test("the page names the game, its canvas and its field, and reads out purchases and trades", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Accessibility.enable");
  assert.match(await page.title(), /Hazine/);

  let nodes = await tree(cdp);
  const canvas = nodes.find((n) => n.role === "application");
  assert.ok(canvas, "the canvas has a role");
  assert.match(canvas.name, /Hazine oyunu/);
  const live = nodes.find((n) => n.role === "status");
  assert.equal(live?.live, "polite", "the notice box is a polite live region");

  await touch(page, "YeniOyun");
  await page.waitForTimeout(700);
  await touch(page, "IsimAlani");
  nodes = await tree(cdp);
  const field = nodes.find((n) => n.role === "textbox" && n.focused);
  assert.equal(field?.name, "Bakanın adı", "the focused hidden field is named after the game's field");
  await page.keyboard.type("Ayşe");
  await touch(page, "Basla");
  await page.waitForTimeout(400);
  assert.equal(await page.evaluate(() => window.hazine.announced().length), 0, "the office says nothing as it opens");

  // Taps credit the treasury and say nothing; a level bought reads out what is left.
  for (let i = 0; i < 12; ++i) await touch(page, "free");
  assert.equal(await page.evaluate(() => window.hazine.announced().length), 0, "taps are not read out");
  await touch(page, "SeviyeButonu");
  await page.waitForTimeout(200);
  assert.equal(await get(page, "Tap.bakanLevel"), "2");
  assert.equal(await liveText(page), "Hazine: 2 ₺");

  // A trade: the quote, then the result, each read out as the info line shows it (without its tags).
  await run(page, ...Array(10).fill("tap free"), "call UIManager.TabletUp", "call UIManager.BorsaMenuButton",
    "set BorsaManager.inputFields[0].text 10", "frames 2");
  await page.waitForTimeout(200);
  await run(page, "call BorsaManager.DolarAl");
  await page.waitForTimeout(200);
  const quote = await liveText(page);
  assert.match(quote, /^10 DOLAR .* alinacak ve toplamda .* odenecek\.$/, quote);
  await run(page, "call BorsaManager.DolarAl");
  await page.waitForTimeout(200);
  const result = await liveText(page);
  assert.notEqual(result, quote);
  assert.match(result, /10 DOLAR/, result);
  assert.match(result, /Hazine: [\d.,]+ ₺$/, "the treasury after the purchase follows the result");
  assert.ok(!/[<>]/.test(result), "no rich-text tags are read out");
  nodes = await tree(cdp);
  assert.ok(nodes.some((n) => n.name.includes("10 DOLAR")), "the tree holds the result");
  assert.deepEqual(page.errors, []);
  await context.close();
});
