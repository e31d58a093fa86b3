// The page's start: what the first frame needs is asked for by the page itself before any script runs
// (each file fetched once, the engine compiled as it streams in), the save opened while the engine
// loads, and the pictures the menu does not show decoded only after the menu is on the screen.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, servedInBrowser, site, browser } from "./harness.mjs";

servedInBrowser();

const baseName = (url) => new URL(url).pathname.split("/").pop().replace(/\.[0-9a-f]{16}(?=\.[a-z0-9]+$)/, "");

test("the engine, its data and the font are fetched from the page's own links, once each", async () => {
  const context = await phone(browser);
  const warnings = [];
  context.on("console", (m) => { if (/preload/i.test(m.text())) warnings.push(m.text()); });
  // The engine's compile is watched: it must take the response as it streams, not a finished buffer.
  await context.addInitScript(() => {
    window.startWatch = { streamed: [], compiledWhole: 0 };
    const streaming = WebAssembly.instantiateStreaming;
    WebAssembly.instantiateStreaming = async (source, imports) => {
      const response = await source;
      window.startWatch.streamed.push(response.headers.get("content-type"));
      return streaming.call(WebAssembly, response, imports);
    };
    const whole = WebAssembly.instantiate;
    WebAssembly.instantiate = (...args) => {
      if (!(args[0] instanceof WebAssembly.Module)) ++window.startWatch.compiledWhole;
      return whole.apply(WebAssembly, args);
    };
  });
  const page = await open(context, site.url);
  const entries = await page.evaluate(() =>
    performance.getEntriesByType("resource").map((r) => ({ name: r.name, initiator: r.initiatorType })));
  for (const file of ["hazine-web.wasm", "hazine-web.data", "hazine-web.js", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]) {
    const fetched = entries.filter((e) => baseName(e.name) === file);
    assert.equal(fetched.length, 1, `${file} was fetched once (${fetched.map((e) => e.initiator).join(", ")})`);
    assert.equal(fetched[0].initiator, "link", `${file} was asked for by the page's preload link`);
  }
  const watch = await page.evaluate(() => window.startWatch);
  assert.deepEqual(watch.streamed, ["application/wasm"], "the engine compiled as it streamed in");
  assert.equal(watch.compiledWhole, 0, "no compile of a downloaded whole");
  await page.waitForTimeout(500);
  assert.deepEqual(warnings, [], "every preloaded file was used");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the save is opened while the engine loads, not after it", async () => {
  const context = await phone(browser);
  // The engine is held back two seconds on its way, so the order below does not depend on how busy the
  // machine is: a page that waited for the engine before it opened the save would open it after that.
  await context.route(/hazine-web(\.[0-9a-f]{16})?\.wasm$/, async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 2000));
    await route.continue();
  });
  await context.addInitScript(() => {
    const opening = indexedDB.open.bind(indexedDB);
    indexedDB.open = (...args) => {
      if (!window.saveOpenedAt) window.saveOpenedAt = performance.now();
      return opening(...args);
    };
  });
  const page = await open(context, site.url);
  const [openedAt, engineAt] = await page.evaluate(() =>
    [window.saveOpenedAt, performance.getEntriesByName("hazine runtime")[0].startTime]);
  assert.ok(openedAt > 0, "the save's database was opened");
  assert.ok(openedAt < engineAt, `the save was opened at ${openedAt} ms, the engine was ready at ${engineAt} ms`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("only the menu's pictures are decoded before the first frame, the rest after it", async () => {
  for (const deviceScaleFactor of [2, 3]) {
    const context = await phone(browser, { deviceScaleFactor });
    const page = await open(context, site.url);
    const [atFirstFrame, menu] = await page.evaluate(() => [window.hazine.picturesAtFirstFrame(), window.hazine.menuPictureCount()]);
    assert.ok(menu > 0, "the menu shows pictures");
    assert.equal(atFirstFrame, menu, `at the first frame ${atFirstFrame} pictures were decoded, the menu shows ${menu}`);
    await page.waitForFunction(() => window.hazine.picturesDecoded() > 0, null, { timeout: 30000 });
    assert.ok(await page.evaluate(() => window.hazine.pictureCount()) > menu, "the others followed");
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});
