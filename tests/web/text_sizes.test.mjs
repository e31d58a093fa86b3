// The page on small phones held sideways (a shorter side under 500 CSS px): every text shown, as the
// frame draws it after fitting it to its box, is at least 12 CSS px high, on the menu, the name panel,
// the office, the raised tablet and each app a player opens there (the market, the exchange, Feysbok,
// the settings and its code import).
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, run, touch, shot, servedInBrowser, site, browser, newGame } from "./harness.mjs";

servedInBrowser();

// Every run of text the last frame shows, its size in CSS px.
async function texts(page) {
  const ratio = await page.evaluate(() => window.hazine.pixelRatio());
  return (await run(page, "texts")).map((line) => {
    const m = /^text (\d+) \S+ \S+ \S+ \S+ (".*")$/.exec(line);
    assert.ok(m, `a text line: ${line}`);
    return { css: Number(m[1]) / ratio, text: JSON.parse(m[2]) };
  });
}

async function checkTexts(page, where, seen) {
  await page.waitForTimeout(250); // a frame or more, drawn by the page's own loop
  const shown = await texts(page);
  assert.ok(shown.length > 0, `${where}: texts are shown`);
  for (const t of shown) {
    seen.add(t.text);
    assert.ok(t.css >= 12 - 0.01, `${where}: "${t.text}" is ${t.css.toFixed(1)} CSS px`);
  }
}

// The panels a player opens, in the order a player meets them.
async function everyPanel(page, visit) {
  await visit("menu");
  await touch(page, "YeniOyun");
  await page.waitForTimeout(700);
  await visit("name panel");
  await run(page, 'set AnaMenu.name.text "Ali"');
  await touch(page, "Basla");
  await page.waitForTimeout(400);
  await visit("office");
  await run(page, "call UIManager.TabletUp");
  await page.waitForTimeout(600);
  await visit("tablet home");
  for (const [app, name] of [["MarketMenuButton", "market"], ["BorsaMenuButton", "exchange"],
    ["FeysbokMenuButton", "Feysbok"], ["AyarlarMenuButton", "settings"]]) {
    await run(page, `call UIManager.${app}`);
    await visit(name);
    if (app === "AyarlarMenuButton") {
      await run(page, "call KayitAktar.IceAktar");
      await visit("code import");
      await run(page, "call KayitAktar.Kapat");
    }
    await run(page, "call UIManager.HomeButton");
  }
}

for (const [width, height] of [[667, 375], [844, 390], [915, 412]]) {
  test(`at ${width} x ${height} no text shown is under 12 CSS px`, async () => {
    const context = await phone(browser, { viewport: { width, height } });
    const page = await open(context, site.url);
    const seen = new Set();
    await everyPanel(page, async (where) => {
      await checkTexts(page, where, seen);
      if (width === 667) await shot(page, `36-texts-${where.replace(/ /g, "-")}-${width}x${height}`);
    });
    for (const text of ["Satın Al", "Kebap Büfesi", "Zeynep Hanım", "Varlıklarım", "İçe Aktar", "Seviye Atla"])
      assert.ok(seen.has(text), `"${text}" was among the texts checked`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}
