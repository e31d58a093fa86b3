// The page in a desktop browser's window of a shape the layout is not made for: the game stands in the
// nearest supported shape between bars in the room's colours, a click on a control's centre presses
// it, and a click on a bar reaches nothing.
import { test } from "node:test";
import assert from "node:assert/strict";
import { open, run, get, where, shot, servedInBrowser, site, browser } from "./harness.mjs";

servedInBrowser();

const number = (text) => Number(text);

// Whether a canvas pixel has the colour "#rrggbb", within the few levels the browser's colour handling
// may move it.
async function pixelIs(page, x, y, colour) {
  const got = await page.evaluate(([px, py]) => {
    return Array.from(window.hazine.canvasPixels(px, py, 1, 1).slice(0, 3));
  }, [x, y]);
  const want = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
  return got.every((v, i) => Math.abs(v - want[i]) <= 3) || `${got} is not ${colour}`;
}

async function click(page, name) {
  const p = await where(page, name);
  await page.mouse.click(p.x, p.y);
  await page.waitForTimeout(150);
}

// 1000 x 900 is nearly square: the game is 1000 x 750 with bars of 75 above and below; 1900 x 500 is a
// strip: the game is 1200 x 500 with bars of 350 at the sides.
for (const [width, height, bar] of [[1000, 900, { x: 500, y: 30 }], [1900, 500, { x: 100, y: 250 }]]) {
  test(`at ${width} x ${height} the page shows the game between bars and takes clicks on it`, async () => {
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, locale: "tr-TR" });
    const page = await open(context, site.url);
    assert.equal(await pixelIs(page, bar.x, bar.y, "#1e2a44"), true, "the menu's bars are its navy");
    // The menu's title and buttons stand in the middle of the window.
    const yeni = await where(page, "YeniOyun");
    assert.ok(Math.abs(yeni.x - width / 2) <= 1, `"Yeni Oyun" at x ${yeni.x}`);
    assert.ok(yeni.y > height * 0.35 && yeni.y < height * 0.65, `"Yeni Oyun" at y ${yeni.y}`);

    await click(page, "YeniOyun");
    await page.waitForTimeout(700);
    await run(page, 'set AnaMenu.name.text "Ali"');
    await click(page, "Basla");
    await page.waitForTimeout(600);
    assert.equal(await get(page, "Tap.name.text"), '"Ali"');
    assert.equal(await pixelIs(page, bar.x, bar.y, "#6b4a2f"), true, "the office's bars are the wainscot's walnut");
    await shot(page, `shape-${width}x${height}`);

    const before = number(await get(page, "Tap.mainMoney"));
    await page.mouse.click(bar.x, bar.y);
    await page.waitForTimeout(150);
    assert.equal(number(await get(page, "Tap.mainMoney")), before, "a click on a bar taps no office");
    await click(page, "KatButonu");
    assert.equal(await get(page, "UIManager.ChangeRoomsButton.text"), '"UST\\nKAT"', "the floor button was pressed");
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}
