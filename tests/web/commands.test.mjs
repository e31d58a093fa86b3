// The page reads the engine's draw commands by the size the engine gives (hz_command_floats), not by a
// number of its own, learns each picture's name once, the first time its id is drawn, and draws a
// rounded rectangle (whole-pixel parts and copied corners) as the canvas draws its path.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, servedInBrowser, site, browser, newGame } from "./harness.mjs";

servedInBrowser();

test("each picture's name comes to the page once, however many frames draw it", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await newGame(page);
  await page.waitForTimeout(1500);
  const [told, known, frames] = await page.evaluate(() =>
    [window.hazine.artNamesTold(), window.hazine.artNamesKnown(), window.hazine.framesRun()]);
  assert.ok(frames > 60, `${frames} frames run`);
  assert.ok(known > 10, `${known} pictures known by id`);
  assert.equal(told, known, "no name was told twice");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the page draws commands of the size the engine says, whatever it is", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  const result = await page.evaluate(() => {
    window.hazine.hold(true);
    const engine = window.Module._hz_command_floats();
    const given = hazineWeb.commandFloats;
    // Two filled rectangles and a text, each in a command of the engine's size and seven numbers more.
    const n = engine + 7;
    const d = new Float32Array(3 * n);
    const rect = (i, x, r, g, b) => d.set([1, x, 20, 60, 60, r, g, b, 1], i * n);
    rect(0, 20, 1, 0, 0);
    rect(1, 120, 0, 1, 0);
    const letters = new TextEncoder().encode("Hazine ₺");
    d.set([2, 220, 20, 200, 40, 0, 0, 1, 1, 0, 0, 0, 0, 0], 2 * n);
    d[2 * n + 20] = 30; // px
    d[2 * n + 21] = 28; // ascent
    d[2 * n + 22] = letters.length;
    let drawn = "";
    // The page draws on a plain canvas or on an offscreen one, as the browser allows.
    const kinds = [CanvasRenderingContext2D, window.OffscreenCanvasRenderingContext2D].filter(Boolean);
    const fillTexts = kinds.map((kind) => kind.prototype.fillText);
    kinds.forEach((kind, k) => {
      kind.prototype.fillText = function (text, ...rest) {
        drawn = text;
        return fillTexts[k].call(this, text, ...rest);
      };
    });
    hazineWeb.commandFloats = n;
    hazineWeb.draw(d, 3, 0, 0, 0, new Float32Array(0), 0, letters);
    hazineWeb.commandFloats = given;
    kinds.forEach((kind, k) => { kind.prototype.fillText = fillTexts[k]; });
    const at = (x, y) => Array.from(window.hazine.canvasPixels(x, y, 1, 1).slice(0, 3));
    window.hazine.hold(false);
    return { engine, given, first: at(50, 50), second: at(150, 50), between: at(100, 50), drawn };
  });
  assert.equal(result.given, result.engine, "the page took the engine's size at start");
  assert.deepEqual(result.first, [255, 0, 0]);
  assert.deepEqual(result.second, [0, 255, 0], "the second command read where the engine's size puts it");
  assert.deepEqual(result.between, [0, 0, 0]);
  assert.equal(result.drawn, "Hazine ₺");
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Rounded rectangles of several sizes and radii (a pill, a radius larger than fits, none) drawn by the
// page over black, beside the same rectangles filled as a path on a canvas of the test's own: only a
// corner's edge pixels may differ, by a few levels of shading.
test("a rounded rectangle is drawn as the canvas would fill its path", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  const result = await page.evaluate(() => {
    window.hazine.hold(true);
    const n = hazineWeb.commandFloats;
    const shapes = [[20, 20, 200, 80, 14], [260, 20, 61, 31, 40], [360, 20, 120, 40, 20], [520, 20, 90, 90, 0], [20, 140, 33, 200, 9]];
    const d = new Float32Array(shapes.length * n);
    shapes.forEach(([x, y, w, h, radius], i) => {
      d.set([1, x, y, w, h, 0.8, 0.6, 0.2, 1], i * n);
      d[i * n + 19] = radius;
    });
    hazineWeb.draw(d, shapes.length, 0, 0, 0, new Float32Array(0), 0, new Uint8Array(0));
    const drawn = window.hazine.canvasPixels(0, 0, 640, 360);
    const own = document.createElement("canvas");
    own.width = 640;
    own.height = 360;
    const g = own.getContext("2d", { alpha: false });
    g.fillStyle = "#000";
    g.fillRect(0, 0, 640, 360);
    g.fillStyle = "rgb(204,153,51)";
    for (const [x, y, w, h, radius] of shapes) {
      g.beginPath();
      // A radius that does not fit stops at half the shorter side, in whole pixels.
      g.roundRect(x, y, w, h, Math.min(radius, Math.floor(w / 2), Math.floor(h / 2)));
      g.fill();
    }
    const want = g.getImageData(0, 0, 640, 360).data;
    let differing = 0, worst = 0, orange = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (drawn[i] === 204 && drawn[i + 1] === 153 && drawn[i + 2] === 51) ++orange;
      for (let k = 0; k < 3; ++k) {
        const diff = Math.abs(drawn[i + k] - want[i + k]);
        if (diff > 0) ++differing;
        worst = Math.max(worst, diff);
      }
    }
    window.hazine.hold(false);
    return { differing, worst, orange };
  });
  // The shapes cover 37,391 pixels less their corners; their corners' edges a few hundred.
  assert.ok(result.orange > 35000, `${result.orange} pixels of the shapes' colour`);
  assert.ok(result.differing < 200 && result.worst <= 16, `${result.differing} channel values differ, by up to ${result.worst}`);
  assert.deepEqual(page.errors, []);
  await context.close();
});
