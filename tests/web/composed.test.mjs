// The page keeps the settled bottom of the frame (the room, its furniture) composed in a canvas of its
// own and draws only what lies above it in a changed area: once the office has stood for a while the
// walker's frames are drawn so, and their pixels are those of the same frame drawn whole.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, shot, servedInBrowser, site, browser, newGame } from "./harness.mjs";

servedInBrowser();

const pixels = (page) => page.evaluate(() => {
  const c = document.getElementById("game");
  const probe = document.createElement("canvas");
  probe.width = c.width;
  probe.height = c.height;
  const g = probe.getContext("2d");
  g.drawImage(c, 0, 0);
  return Array.from(g.getImageData(0, 0, c.width, c.height).data);
});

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
  assert.equal(inParts.length, whole.length);
  let differing = 0, worst = 0;
  for (let i = 0; i < whole.length; ++i) {
    const d = Math.abs(whole[i] - inParts[i]);
    if (d > 2) ++differing;
    worst = Math.max(worst, d);
  }
  assert.ok(differing === 0, `${differing} channel values differ (by up to ${worst})`);
  await page.evaluate(() => window.hazine.hold(false));
  await shot(page, "37-composed-room");
  assert.deepEqual(page.errors, []);
  await context.close();
});
