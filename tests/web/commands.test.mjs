// The page reads the engine's draw commands by the size the engine gives (hz_command_floats), not by a
// number of its own, and learns each picture's name once, the first time its id is drawn.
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
    const fillText = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
      drawn = text;
      return fillText.call(this, text, ...rest);
    };
    hazineWeb.commandFloats = n;
    hazineWeb.draw(d, 3, 0, 0, 0, new Float32Array(0), 0, letters);
    hazineWeb.commandFloats = given;
    CanvasRenderingContext2D.prototype.fillText = fillText;
    const ctx = document.getElementById("game").getContext("2d");
    const at = (x, y) => [...ctx.getImageData(x, y, 1, 1).data.slice(0, 3)];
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
