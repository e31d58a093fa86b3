// The page on a slow phone: a canvas no finer than a pixel ratio of 2 (taps still land), no frames and
// no sound while the page is hidden or under the portrait cover and both back on return, and the menu
// shown before the pictures it does not need are decoded.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, run, get, touch, shot, servedInBrowser, site, browser, newGame } from "./harness.mjs";

servedInBrowser();

const framesRun = (page) => page.evaluate(() => window.hazine.framesRun());
const soundState = async (page) => (await page.evaluate(() => window.hazine.sound())).state;

test("at a pixel ratio of 3 the canvas is stored at 2 and taps land where they are aimed", async () => {
  const context = await phone(browser, { deviceScaleFactor: 3 });
  const page = await open(context, site.url);
  const size = await page.evaluate(() => window.hazine.canvasSize());
  assert.deepEqual(size, [1688, 780]);
  await newGame(page);
  assert.equal(await get(page, "Tap.name.text"), '"Ali"', "the menu's buttons took the taps");
  for (let i = 0; i < 3; ++i) await touch(page, "free");
  assert.equal(await get(page, "Tap.mainMoney"), "3");
  await shot(page, "20-ratio-3");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a hidden page and the portrait cover stop the frames and the sound until the player is back", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await newGame(page);
  await touch(page, "free"); // the first touch allows sound
  await page.waitForTimeout(300);
  assert.equal(await soundState(page), "running");
  // The office's music is one loop, kept (silent) through each pause rather than started again after it.
  const music = async () => (await page.evaluate(() => window.hazine.sound())).loops.filter((name) => name === "officeMusic").length;
  assert.equal(await music(), 1, "the office music plays");

  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(100);
  const hiddenFrom = await framesRun(page);
  const gameTime = await get(page, "Time.time");
  await page.waitForTimeout(500);
  assert.equal(await framesRun(page), hiddenFrom, "no frame runs while the page is hidden");
  assert.equal(await get(page, "Time.time"), gameTime, "game time stands still");
  assert.equal(await soundState(page), "suspended", "the music stops with the page hidden");
  await setHidden(false);
  await page.waitForTimeout(300);
  assert.ok(await framesRun(page) > hiddenFrom + 5, "the frames come back");
  assert.equal(await soundState(page), "running");
  assert.equal(await music(), 1, "the same music goes on");

  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("rotate")).display), "flex");
  const coveredFrom = await framesRun(page);
  await page.waitForTimeout(500);
  assert.equal(await framesRun(page), coveredFrom, "no frame runs under the portrait cover");
  assert.equal(await soundState(page), "suspended", "the music stops under the cover");
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(300);
  assert.ok(await framesRun(page) > coveredFrom + 5, "the frames come back after turning");
  assert.equal(await soundState(page), "running");
  assert.equal(await music(), 1, "the same music goes on after turning");
  await touch(page, "free");
  assert.equal(await get(page, "Tap.mainMoney"), "2", "the game goes on where it was");
  await shot(page, "21-back-from-cover");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the menu shows before every picture is decoded, and the rest follow while it shows", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  const atFirstFrame = await page.evaluate(() => window.hazine.picturesAtFirstFrame());
  await page.waitForFunction(() => window.hazine.picturesDecoded() > 0, null, { timeout: 30000 });
  const total = await page.evaluate(() => window.hazine.pictureCount());
  assert.ok(total >= 90, `every picture decoded in the end (${total})`);
  assert.ok(atFirstFrame > 0, "the menu's own pictures are there at the first frame");
  assert.ok(atFirstFrame < total / 4, `the first frame waited for ${atFirstFrame} of ${total} pictures only`);
  await newGame(page);
  await shot(page, "22-office-after-late-pictures");
  assert.deepEqual(page.errors, []);
  await context.close();
});
