// The page on small phones held sideways (a shorter side under 500 CSS px): the raised tablet fills the
// screen's height, with its close and home buttons on the screen, in every app; a larger screen keeps
// the tablet in the room the HUD leaves it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, run, shot, servedInBrowser, site, browser, newGame } from "./harness.mjs";

servedInBrowser();

// A widget's laid-out rectangle in CSS px.
async function rect(page, path) {
  const ratio = await page.evaluate(() => window.hazine.pixelRatio());
  const [line] = await run(page, `rect ${path}`);
  const [x, y, w, h] = line.slice(line.indexOf(" = ") + 3).split(" ").map((v) => Number(v) / ratio);
  return { x, y, w, h };
}

const onScreen = (r, width, height) => r.x >= 0 && r.y >= 0 && r.x + r.w <= width + 0.01 && r.y + r.h <= height + 0.01;

for (const [width, height] of [[667, 375], [844, 390], [915, 412]]) {
  test(`at ${width} x ${height} the raised tablet fills the screen's height`, async () => {
    const context = await phone(browser, { viewport: { width, height } });
    const page = await open(context, site.url);
    await newGame(page);
    await run(page, "call UIManager.TabletUp");
    await page.waitForTimeout(700);
    for (const app of ["HomeButton", "MarketMenuButton", "BorsaMenuButton", "FeysbokMenuButton", "AyarlarMenuButton"]) {
      await run(page, `call UIManager.${app}`);
      await page.waitForTimeout(150);
      const tablet = await rect(page, "TabletCanvas/Tablet");
      assert.ok(tablet.h >= 0.9 * height, `${app}: the tablet is ${tablet.h.toFixed(1)} of ${height} CSS px high`);
      assert.ok(onScreen(tablet, width, height), `${app}: the tablet lies on the screen (${JSON.stringify(tablet)})`);
      assert.ok(Math.abs(tablet.x + tablet.w / 2 - width / 2) < 1, `${app}: the tablet is centred`);
      for (const part of ["TabletCanvas/Tablet/AnaEkranTusu", "TabletCanvas/Tablet/KapatTusu"]) {
        const r = await rect(page, part);
        assert.ok(onScreen(r, width, height), `${app}: ${part} lies on the screen (${JSON.stringify(r)})`);
      }
    }
    await shot(page, `35-tablet-fills-${width}x${height}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test("a larger screen keeps the tablet between the clock and its handle", async () => {
  const context = await phone(browser, { viewport: { width: 1024, height: 768 }, isMobile: false, deviceScaleFactor: 1 });
  const page = await open(context, site.url);
  await newGame(page);
  await run(page, "call UIManager.TabletUp");
  await page.waitForTimeout(700);
  const tablet = await rect(page, "TabletCanvas/Tablet"), clock = await rect(page, "HUD/Saat"), handle = await rect(page, "HUD/TabletKolu");
  assert.ok(tablet.y > clock.y + clock.h, "below the clock");
  assert.ok(tablet.y + tablet.h < handle.y, "above its handle");
  assert.ok(tablet.h < 0.8 * 768, `not the whole height (${tablet.h.toFixed(1)} CSS px)`);
  await context.close();
});
