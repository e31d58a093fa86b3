// The page played for real as a phone: menu, a new game with a name typed on the keyboard, taps on the
// office, the tablet raised, a minister level bought, the amount field on the decimal keyboard, then a
// reload and "Devam Et" bring the same game back.
import { test } from "node:test";
import assert from "node:assert/strict";
import { serve, phone, open, started, run, get, where, touch, shot, SITE, servedInBrowser, site, browser, controlledByServiceWorker } from "./harness.mjs";

servedInBrowser();

test("a new game typed, played, saved and continued after a reload", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await shot(page, "01-menu");
  assert.equal((await page.evaluate(() => window.hazine.sound())).state, "none", "no sound before the first touch");
  assert.equal((await run(page, "count YeniOyun"))[0], "count YeniOyun = 1");

  await touch(page, "YeniOyun");
  await page.waitForTimeout(700);
  await touch(page, "IsimAlani");
  assert.equal(await page.evaluate(() => document.activeElement.id), "typing", "the phone's keyboard opens");
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute("inputmode")), "text");
  await page.keyboard.type("Ayşe Hanım", { delay: 20 });
  await page.waitForTimeout(100);
  assert.equal(await get(page, "AnaMenu.name.text"), '"Ayşe Hanım"');
  await shot(page, "02-name");
  await touch(page, "Basla");
  await page.waitForTimeout(400);
  assert.equal(await get(page, "Tap.name.text"), '"Ayşe Hanım"');
  await shot(page, "03-office");

  for (let i = 0; i < 12; ++i) await touch(page, "free");
  await page.waitForTimeout(200);
  assert.equal(await get(page, "Tap.mainMoney"), "12");
  const sound = await page.evaluate(() => window.hazine.sound());
  assert.equal(sound.state, "running");
  assert.ok(sound.started >= 12, `the taps' coins sounded (${sound.started} sounds)`);
  assert.ok(sound.loops.includes("officeMusic"), `the office music loops (${sound.loops})`);
  await shot(page, "04-taps");

  await touch(page, "SeviyeButonu");
  await page.waitForTimeout(200);
  assert.equal(await get(page, "Tap.bakanLevel"), "2");
  assert.equal(await get(page, "Tap.mainMoney"), "2");
  await shot(page, "05-level");

  await touch(page, "TabletKolu");
  await page.waitForTimeout(600);
  assert.equal(await get(page, "UIManager.Tablet.state"), '"TabletUp"');
  await shot(page, "06-tablet");

  await touch(page, "BorsaIkon");
  await page.waitForTimeout(300);
  await touch(page, "Miktar");
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute("inputmode")), "decimal",
    "the amount field asks for the decimal keyboard");
  await page.keyboard.type("12.5x", { delay: 20 });
  await page.waitForTimeout(100);
  assert.equal(await get(page, "BorsaManager.inputFields[0].text"), '"12,5"');
  await shot(page, "07-amount");

  // Written behind, and at the latest when the page is left.
  await page.waitForTimeout(1300);
  await page.reload();
  await started(page);
  await touch(page, "DevamEt");
  await page.waitForTimeout(400);
  assert.equal(await get(page, "Tap.name.text"), '"Ayşe Hanım"');
  assert.equal(await get(page, "Tap.mainMoney"), "2");
  assert.equal(await get(page, "Tap.bakanLevel"), "2");
  await shot(page, "08-continued");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("after its first visit the page plays offline, and the help opens in a new tab", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await controlledByServiceWorker(page);
  await context.setOffline(true);
  await page.reload();
  await started(page);
  assert.equal((await run(page, "count YeniOyun"))[0], "count YeniOyun = 1");
  await touch(page, "DevamEt");
  await page.waitForTimeout(300);
  await touch(page, "TabletKolu");
  await page.waitForTimeout(600);
  await touch(page, "AyarlarIkon");
  await page.waitForTimeout(300);
  await shot(page, "09-offline-settings");
  const opened = context.waitForEvent("page");
  await touch(page, "YardimButonu");
  const help = await opened;
  await help.waitForLoadState();
  assert.match(help.url(), /assets\/help\/yardim\.html$/);
  assert.match(await help.textContent("body"), /Hazine/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a new version deployed replaces the offline copy cleanly once the page is hidden", async () => {
  const { cpSync, mkdtempSync, readFileSync, writeFileSync, rmSync, appendFileSync } = await import("node:fs");
  const os = await import("node:os");
  const path = await import("node:path");
  const dir = mkdtempSync(path.join(os.tmpdir(), "hazine-site-"));
  cpSync(SITE, dir, { recursive: true });
  const deployed = await serve(dir);
  const context = await phone(browser);
  try {
    const page = await open(context, deployed.url);
    const controlled = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
      return caches.keys();
    });
    const [first] = await controlled();
    assert.match(first, /^hazine-[0-9a-f]{16}$/);

    // The next version: another service worker (its version) and a changed page script, under the
    // new name its new digest gives it (the old one stays cached for a year where it was seen).
    const index = readFileSync(path.join(dir, "index.html"), "utf8");
    const script = /src="(hazine\.[0-9a-f]{16}\.js)"/.exec(index)[1];
    const nextScript = "hazine.0000000000000002.js";
    cpSync(path.join(dir, script), path.join(dir, nextScript));
    appendFileSync(path.join(dir, nextScript), "\nwindow.hazineNextVersion = true;\n");
    writeFileSync(path.join(dir, "index.html"), index.replace(script, nextScript));
    for (const suffix of [".br", ".gz"]) rmSync(path.join(dir, "index.html" + suffix), { force: true });
    const sw = readFileSync(path.join(dir, "sw.js"), "utf8");
    writeFileSync(path.join(dir, "sw.js"), sw.replace(first.slice(7), "0000000000000002").replace(script, nextScript));
    for (const suffix of [".br", ".gz"]) rmSync(path.join(dir, "sw.js" + suffix), { force: true });
    await page.reload();
    await started(page);
    assert.equal(await page.evaluate(() => window.hazineNextVersion), undefined, "the running version stays whole");
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing || registration.waiting;
      if (worker && worker.state !== "installed")
        await new Promise((resolve) => worker.addEventListener("statechange", () => worker.state === "installed" && resolve()));
    });
    // Hidden, the page writes its save and lets the new version take over.
    await page.evaluate(async () => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      const changed = new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
      document.dispatchEvent(new Event("visibilitychange"));
      await changed;
    });
    // Polled here: waitForFunction takes the promise an async function returns for a yes at once.
    const cachesLeft = await page.evaluate(async () => {
      let keys = "";
      for (const end = Date.now() + 10000; Date.now() < end; await new Promise((resolve) => setTimeout(resolve, 50)))
        if ((keys = (await caches.keys()).join()) === "hazine-0000000000000002") break;
      return keys;
    });
    assert.equal(cachesLeft, "hazine-0000000000000002", "the old version's copy is gone, the new one's kept");
    await context.setOffline(true);
    await page.reload();
    await started(page);
    assert.equal(await page.evaluate(() => window.hazineNextVersion), true, "the new version plays offline");
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
    deployed.server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
