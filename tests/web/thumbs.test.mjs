// The page on small phones, held sideways: every pressable control shown on the menu, the name panel,
// the office and in each app of the raised tablet takes presses over at least 44 x 44 CSS pixels (the
// control may be drawn smaller), a real touch within that area beside a small control presses it, and
// a larger screen keeps each control's own rectangle.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, run, get, touch, shot, servedInBrowser, site, browser, newGame } from "./harness.mjs";

servedInBrowser();

async function controls(page) {
  const ratio = await page.evaluate(() => window.hazine.pixelRatio());
  return (await run(page, "controls")).map((line) => {
    const m = /^control (".*") (.*)$/.exec(line);
    const [x, y, w, h, tx, ty, tw, th] = m[2].split(" ").map((v) => Number(v) / ratio);
    return { path: JSON.parse(m[1]), drawn: { x, y, w, h }, touch: { x: tx, y: ty, w: tw, h: th } };
  });
}

// Every control shown now, seen at the size of the phone's CSS pixels.
async function checkControls(page, where, seen) {
  const shown = await controls(page);
  assert.ok(shown.length > 0, `${where}: controls are shown`);
  for (const c of shown) {
    seen.add(c.path);
    assert.ok(c.touch.w >= 44 - 0.01 && c.touch.h >= 44 - 0.01,
      `${where}: ${c.path} takes presses over ${c.touch.w.toFixed(1)} x ${c.touch.h.toFixed(1)} CSS px`);
    assert.ok(c.touch.x <= c.drawn.x && c.touch.x + c.touch.w >= c.drawn.x + c.drawn.w, `${where}: ${c.path} covers what is drawn`);
  }
  return shown;
}

const APPS = ["MarketMenuButton", "BorsaMenuButton", "FeysbokMenuButton", "AyarlarMenuButton", "WPMenuButton",
  "DCMenuButton", "RedditMenuButton", "YutupMenuButton", "InstaMenuButton", "KaraMarketMenuButton"];

for (const [width, height] of [[667, 375], [844, 390], [915, 412]]) {
  test(`at ${width} x ${height} every control shown takes presses over 44 x 44 CSS px`, async () => {
    const context = await phone(browser, { viewport: { width, height } });
    const page = await open(context, site.url);
    const seen = new Set();
    await checkControls(page, "menu", seen);
    await touch(page, "YeniOyun");
    await page.waitForTimeout(700);
    await checkControls(page, "name panel", seen);
    await run(page, 'set AnaMenu.name.text "Ali"');
    await touch(page, "Basla");
    await page.waitForTimeout(400);
    await checkControls(page, "office", seen);
    await run(page, "call UIManager.TabletUp");
    await page.waitForTimeout(600);
    await checkControls(page, "tablet home", seen);
    for (const app of APPS) {
      await run(page, `call UIManager.${app}`);
      await page.waitForTimeout(150);
      await checkControls(page, app, seen);
      await run(page, "call UIManager.HomeButton");
    }
    assert.ok(seen.size >= 25, `${seen.size} controls checked`);
    await shot(page, `30-thumbs-${width}x${height}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test("a touch beside a small control presses it on a phone, and a larger screen keeps the drawn rectangle", async () => {
  const context = await phone(browser, { viewport: { width: 667, height: 375 } });
  const page = await open(context, site.url);
  await newGame(page);
  await run(page, "call UIManager.TabletUp", "call UIManager.BorsaMenuButton");
  await page.waitForTimeout(600);
  // The tablet's home button is drawn about 32 CSS px wide here: a touch half way between what is
  // drawn and the top of its touch area still takes the player home.
  const home = (await controls(page)).find((c) => c.path === "TabletCanvas/Tablet/AnaEkranTusu");
  assert.ok(home && home.drawn.h < 40, `the home button is small here (${home?.drawn.h.toFixed(1)} CSS px)`);
  const x = home.drawn.x + home.drawn.w / 2, y = (home.touch.y + home.drawn.y) / 2;
  assert.ok(y > home.touch.y && y < home.drawn.y - 2, "within its touch area, outside what is drawn");
  await page.touchscreen.tap(x, y);
  await page.waitForTimeout(300);
  assert.equal(await get(page, "UIManager.BorsaMenu.activeSelf"), "false", "the home button took the touch");
  assert.equal(await get(page, "UIManager.Butonlar.activeSelf"), "true");
  await context.close();

  const large = await phone(browser, { viewport: { width: 1024, height: 768 }, isMobile: false, hasTouch: false, deviceScaleFactor: 1 });
  const desk = await open(large, site.url);
  for (const c of await controls(desk))
    assert.deepEqual(c.touch, c.drawn, `${c.path} keeps its own rectangle at 1024 x 768`);
  await large.close();
});
