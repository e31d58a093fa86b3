// Installable everywhere: the manifest names itself (id) and has PNG icons of 192 and 512 px and a
// maskable one made from the SVG, Apple's home-screen icon and screenshots; Chromium finds nothing
// missing for an install; and the page offers no "Çıkış", since a page cannot close its tab.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { phone, open, run, shot, SITE, servedInBrowser, site, browser } from "./harness.mjs";

servedInBrowser();

// A PNG's width and height, from its header.
function pngSize(file) {
  const b = readFileSync(file);
  assert.equal(b.toString("latin1", 1, 4), "PNG", `${file} is a PNG`);
  return `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}`;
}

test("the manifest, its icons and screenshots are what an install asks for", () => {
  const manifest = JSON.parse(readFileSync(path.join(SITE, "manifest.webmanifest"), "utf8"));
  assert.equal(manifest.id, "./");
  const png = manifest.icons.filter((i) => i.type === "image/png");
  for (const icon of png) assert.equal(pngSize(path.join(SITE, icon.src)), icon.sizes, icon.src);
  assert.ok(png.some((i) => i.sizes === "192x192" && i.purpose === "any"));
  assert.ok(png.some((i) => i.sizes === "512x512" && i.purpose === "any"));
  assert.ok(png.some((i) => i.sizes === "512x512" && i.purpose === "maskable"));
  assert.ok(manifest.screenshots.length >= 2);
  for (const s of manifest.screenshots) assert.equal(pngSize(path.join(SITE, s.src)), s.sizes, s.src);
  const index = readFileSync(path.join(SITE, "index.html"), "utf8");
  const apple = /<link rel="apple-touch-icon" href="([^"]+)">/.exec(index);
  assert.ok(apple, "an apple-touch-icon");
  assert.equal(pngSize(path.join(SITE, apple[1])), "180x180");
});

test("the maskable icon reaches its edges, the plain one keeps its rounded corners", async () => {
  const context = await phone(browser);
  const page = await context.newPage();
  await page.goto(site.url + "manifest.webmanifest");
  const corners = await page.evaluate(async () => {
    const alpha = async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const c = document.createElement("canvas");
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext("2d");
      g.drawImage(image, 0, 0);
      return [g.getImageData(1, 1, 1, 1).data[3], g.getImageData(image.width / 2, image.height / 2, 1, 1).data[3]];
    };
    return { plain: await alpha("icon-512.png"), maskable: await alpha("icon-maskable-512.png"), apple: await alpha("apple-touch-icon.png") };
  });
  assert.deepEqual(corners, { plain: [0, 255], maskable: [255, 255], apple: [255, 255] });
  await context.close();
});

test("Chromium finds the page installable, and the menu offers no Çıkış", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  const cdp = await context.newCDPSession(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  // A test browser's context is a private one, which Chromium never installs from; nothing else may be
  // missing.
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== "in-incognito"), []);
  const { errors } = await cdp.send("Page.getAppManifest");
  assert.deepEqual(errors, []);
  assert.deepEqual(await run(page, "count Cikis", "count DevamEt"), ["count Cikis = 0", "count DevamEt = 1"]);
  await shot(page, "menu-without-quit");
  assert.deepEqual(page.errors, []);
  await context.close();
});
