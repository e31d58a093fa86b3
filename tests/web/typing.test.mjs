// The phone's keyboard on the real page: a composing keyboard (IME composition events, as Chromium's
// DevTools protocol sends them) types its word once, keys and letters typed faster than a frame keep
// their order and every Backspace counts, and the amount field keeps one separator and 15 characters.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, run, get, touch, servedInBrowser, site, browser, newGame } from "./harness.mjs";

servedInBrowser();

// Keys sent without waiting for each other: they reach the page within one frame, as a fast thumb's do.
function burst(cdp, keys) {
  const events = [];
  for (const key of keys) {
    const down = key === "Backspace"
      ? { type: "rawKeyDown", key, code: "Backspace", windowsVirtualKeyCode: 8 }
      : { type: "keyDown", key, text: key, unmodifiedText: key };
    events.push(cdp.send("Input.dispatchKeyEvent", down));
    events.push(cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key }));
  }
  return Promise.all(events);
}

async function nameField(context) {
  const page = await open(context, site.url);
  await touch(page, "YeniOyun");
  await page.waitForTimeout(700);
  await touch(page, "IsimAlani");
  assert.equal(await page.evaluate(() => document.activeElement.id), "typing");
  return page;
}

test("a composed word is typed once, as it was committed", async () => {
  const context = await phone(browser);
  const page = await nameField(context);
  const cdp = await context.newCDPSession(page);
  for (const text of ["A", "Ay", "Ayş", "Ayşe"]) {
    await cdp.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
    await page.waitForTimeout(30);
  }
  assert.equal(await get(page, "AnaMenu.name.text"), '""', "nothing reaches the game while the word is composed");
  await cdp.send("Input.insertText", { text: "Ayşe" });
  await page.waitForTimeout(100);
  assert.equal(await get(page, "AnaMenu.name.text"), '"Ayşe"');

  // Plain typing after it adds only what it adds; a second composition goes on from there.
  await page.keyboard.type(" H");
  for (const text of ["a", "an", "anı", "anım"]) {
    await cdp.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
    await page.waitForTimeout(30);
  }
  await cdp.send("Input.insertText", { text: "anım" });
  await page.waitForTimeout(100);
  assert.equal(await get(page, "AnaMenu.name.text"), '"Ayşe Hanım"');
  assert.equal(await page.evaluate(() => document.getElementById("typing").value), "", "the field is left empty");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("keys faster than a frame keep their order, and every Backspace counts", async () => {
  const context = await phone(browser);
  const page = await nameField(context);
  const cdp = await context.newCDPSession(page);
  await burst(cdp, ["a", "b", "Backspace", "c"]);
  await page.waitForTimeout(100);
  assert.equal(await get(page, "AnaMenu.name.text"), '"ac"');

  await burst(cdp, [..."defghijklmnopqrstuvwxyz"]);
  await page.waitForTimeout(100);
  assert.equal(await get(page, "AnaMenu.name.text"), '"acdefghijklmnopqrstuvwxy"', "the name's limit of 24 letters");
  await burst(cdp, Array(20).fill("Backspace"));
  await page.waitForTimeout(100);
  assert.equal(await get(page, "AnaMenu.name.text"), '"acde"');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the amount field keeps one decimal separator and at most 15 characters", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await newGame(page, "Ali", 300);
  await run(page, "call UIManager.TabletUp");
  await page.waitForTimeout(600);
  await touch(page, "BorsaIkon");
  await page.waitForTimeout(300);
  await touch(page, "Miktar");
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute("inputmode")), "decimal");
  const cases = [["1.234,56", "1,23456"], ["123456789012345678901234567890", "123456789012345"], [",5.5", ",55"]];
  const cdp = await context.newCDPSession(page);
  for (const [typed, kept] of cases) {
    await burst(cdp, Array(40).fill("Backspace"));
    await page.keyboard.type(typed);
    await page.waitForTimeout(100);
    assert.equal(await get(page, "BorsaManager.inputFields[0].text"), `"${kept}"`, typed);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});
