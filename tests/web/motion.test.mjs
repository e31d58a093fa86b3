// "Hareketi azalt" on the page: a save without a choice starts from the browser's prefers-reduced-motion
// (Chromium emulates it for the context), the player's choice in the settings wins from then on, and the
// prompt to turn the phone stands still or turns with the game's setting.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, started, run, get, touch, shot, servedInBrowser, site, browser, newGame } from "./harness.mjs";

servedInBrowser();

// The turning phone of the portrait prompt: its animation's name ("none" when it stands still).
async function prompt(page) {
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(150);
  const seen = await page.evaluate(() => {
    const cover = document.getElementById("rotate");
    return { shown: getComputedStyle(cover).display, animation: getComputedStyle(cover.querySelector(".phone")).animationName };
  });
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(150);
  assert.equal(seen.shown, "flex", "the prompt covers an upright phone");
  return seen.animation;
}

const setting = async (page) => get(page, "HareketiAzalt.azalt");
const saved = async (page) => (await run(page, "pref get hareketiAzalt"))[0];

async function pressTheSwitch(page) {
  await touch(page, "TabletKolu");
  await page.waitForTimeout(600);
  await touch(page, "AyarlarIkon");
  await page.waitForTimeout(300);
  await touch(page, "HareketButonu");
  await page.waitForTimeout(100);
}

for (const asked of ["reduce", "no-preference"]) {
  test(`a new save starts from prefers-reduced-motion: ${asked}`, async () => {
    const context = await phone(browser, { reducedMotion: asked });
    const page = await open(context, site.url);
    const reduced = asked === "reduce";
    assert.equal(await setting(page), String(reduced));
    assert.equal(await prompt(page), reduced ? "none" : "turn");
    await newGame(page);
    assert.equal(await setting(page), String(reduced), "the office starts from it too");
    assert.equal(await get(page, "HareketiAzalt.durum.text"), reduced ? '"Hareketi azalt: Açık"' : '"Hareketi azalt: Kapalı"');
    assert.equal(await saved(page), "hareketiAzalt missing", "following the browser writes nothing");
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

for (const asked of ["reduce", "no-preference"]) {
  test(`the player's choice wins over prefers-reduced-motion: ${asked} from then on`, async () => {
    const context = await phone(browser, { reducedMotion: asked });
    const page = await open(context, site.url);
    const browserWish = asked === "reduce";
    const chosen = !browserWish;
    const animation = (reduced) => (reduced ? "none" : "turn");
    await newGame(page);
    assert.equal(await setting(page), String(browserWish));
    await pressTheSwitch(page);
    assert.equal(await setting(page), String(chosen));
    assert.equal(await saved(page), `hareketiAzalt = ${chosen ? 1 : 0}`);
    await shot(page, `motion-chosen-${asked}`);
    assert.equal(await prompt(page), animation(chosen), "the prompt follows the game, not the browser");
    // Written within the second; then a fresh start of the page keeps the choice, in the menu too.
    await page.waitForTimeout(1500);
    await page.reload();
    await started(page);
    assert.equal(await setting(page), String(chosen));
    assert.equal(await prompt(page), animation(chosen));
    await touch(page, "DevamEt");
    await page.waitForTimeout(400);
    assert.equal(await setting(page), String(chosen));
    await pressTheSwitch(page);
    assert.equal(await setting(page), String(browserWish));
    assert.equal(await prompt(page), animation(browserWish));
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}
