// The page keeps the settled bottom of the frame (the room, its furniture) composed in a canvas of its
// own and draws only what lies above it in a changed area: once the office has stood for a while the
// walker's frames are drawn so, and their pixels are those of the same frame drawn whole. What the
// page shows (its screenshot, through the compositor) after frames drawn in parts is the same frame
// drawn whole, on the offscreen surface and on the plain canvas, through a walk, taps, the market,
// another panel and a resize.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, run, shot, servedInBrowser, site, browser, newGame, decodePng } from "./harness.mjs";

servedInBrowser();

// The drawn frame's RGBA values (as base64: a plain array of millions of numbers takes a minute).
const pixels = async (page) => Buffer.from(await page.evaluate(() => {
  const d = window.hazine.canvasPixels();
  let text = "";
  for (let i = 0; i < d.length; i += 0x8000) text += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  return btoa(text);
}), "base64");

// Channel values of two pictures of the same size that differ by more than the browser's colour
// handling may move them, and the largest difference.
function differences(a, b) {
  assert.equal(a.length, b.length, "the two pictures are of one size");
  let differing = 0, worst = 0;
  for (let i = 0; i < a.length; ++i) {
    const d = Math.abs(a[i] - b[i]);
    if (d > 2) ++differing;
    worst = Math.max(worst, d);
  }
  return { differing, worst };
}

// The page as the compositor shows it, once it has taken the last frame drawn.
async function shown(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return decodePng(await page.screenshot());
}

test("a changed area is the composed room with what lies above it, as the whole frame would be", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await newGame(page, "Ali", 1500);
  const composed = await page.evaluate(() => window.hazine.composed());
  assert.ok(composed.times >= 1 && composed.commands >= 8, `the room is composed (${JSON.stringify(composed)})`);
  // Frames of the walker and a tap's banknotes, drawn in parts over the composed room.
  await page.evaluate(() => window.hazine.hold(true));
  const parts = await page.evaluate(() => {
    const m = window.Module, seen = [];
    window.hazine.run(["tap free"]);
    for (let i = 0; i < 20; ++i) {
      m._hz_frame(1 / 60);
      seen.push([window.hazine.lastAreas(), window.hazine.composed().commands]);
    }
    return seen;
  });
  assert.ok(parts.some(([areas, commands]) => areas > 0 && commands > 0), `drawn in parts over the room: ${JSON.stringify(parts)}`);
  const inParts = await pixels(page);
  // The same frame again, drawn whole: no time passes, so nothing moves.
  await page.evaluate(() => { window.Module._hz_redraw(); window.Module._hz_frame(0); });
  assert.equal(await page.evaluate(() => window.hazine.lastAreas()), 0, "drawn whole");
  const whole = await pixels(page);
  const { differing, worst } = differences(inParts, whole);
  assert.ok(differing === 0, `${differing} channel values differ (by up to ${worst})`);
  await page.evaluate(() => window.hazine.hold(false));
  await shot(page, "37-composed-room");
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Each step runs its lines, then frames of 1/60 s drawn as the page draws them (in parts where little
// changed); the page's screenshot then is compared with the same frame drawn whole, and at a pixel
// ratio of 2 (the canvas's own pixels on the screen) with the drawn frame itself.
const steps = [
  ["the walk", []],
  ["taps", ["tap free", "frames 3", "tap free", "frames 3", "tap free"]],
  ["the market", ["call UIManager.TabletUp", "call UIManager.MarketMenuButton"]],
  ["the exchange", ["call UIManager.BorsaMenuButton"]],
  ["the office again", ["call UIManager.HomeButton", "call UIManager.TabletDown"]],
];
for (const [query, ratio] of [["", 2], ["?canvas=plain", 2], ["", 3]]) {
  const surface = query ? "the plain canvas" : "the offscreen surface";
  test(`the page shows after frames drawn in parts what a whole draw shows (${surface}, pixel ratio ${ratio})`, async () => {
    const context = await phone(browser, { deviceScaleFactor: ratio });
    const page = await open(context, site.url + query);
    assert.equal(await page.evaluate(() => window.hazine.offscreen()), !query, "the surface asked for");
    await newGame(page, "Ali", 1500);
    await page.evaluate(() => window.hazine.hold(true));
    const compare = async (step) => {
      const inParts = await shown(page);
      if (ratio === 2) {
        const drawn = await pixels(page);
        const { differing, worst } = differences(inParts.data, drawn);
        assert.equal(differing, 0, `${step}: the page shows its drawn frame (${differing} channel values differ, by up to ${worst})`);
      }
      await page.evaluate(() => { window.Module._hz_redraw(); window.Module._hz_frame(0); });
      assert.equal(await page.evaluate(() => window.hazine.lastAreas()), 0, `${step}: drawn whole`);
      const whole = await shown(page);
      assert.equal(whole.width, inParts.width);
      const { differing, worst } = differences(inParts.data, whole.data);
      assert.equal(differing, 0, `${step}: ${differing} channel values differ from the whole draw (by up to ${worst})`);
    };
    for (const [step, lines] of steps) {
      if (lines.length) await run(page, ...lines);
      const parts = await page.evaluate(() => {
        let drawnInParts = 0;
        for (let i = 0; i < 45; ++i) {
          window.Module._hz_frame(1 / 60);
          if (window.hazine.lastAreas() > 0) ++drawnInParts;
        }
        return drawnInParts;
      });
      assert.ok(parts > 0, `${step}: some frames were drawn in parts`);
      await compare(step);
    }
    // A new size (a bigger phone, or the same one turned back) draws the canvas anew at that size.
    await page.setViewportSize({ width: 915, height: 412 });
    await page.waitForFunction(() => window.hazine.canvasSize()[0] === 1830, null, { timeout: 5000 });
    assert.deepEqual(await page.evaluate(() => window.hazine.canvasSize()), [1830, 824]);
    await page.evaluate(() => { for (let i = 0; i < 45; ++i) window.Module._hz_frame(1 / 60); });
    await compare("resized");
    await page.evaluate(() => window.hazine.hold(false));
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}
