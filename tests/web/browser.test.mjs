// The page played for real as a phone: menu, a new game with a name typed on the keyboard, taps on the
// office, the tablet raised, a minister level bought, the amount field on the decimal keyboard, then a
// reload and "Devam Et" bring the same game back.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve, launch, phone, open, started, run, get, where, touch, shot } from "./harness.mjs";

let site, browser;
before(async () => {
  site = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  site?.server.close();
});

test("a new game typed, played, saved and continued after a reload", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await shot(page, "01-menu");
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
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
  });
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
