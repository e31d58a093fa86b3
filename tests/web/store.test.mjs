// The browser's store: a damaged item, a full quota and a second tab of the game, each on a real page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve, launch, phone, open, started, run, get, touch, shot } from "./harness.mjs";

let site, browser;
before(async () => {
  site = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  site?.server.close();
});

const item = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);

async function newGame(page, name) {
  await touch(page, "YeniOyun");
  await page.waitForTimeout(700);
  await run(page, `set AnaMenu.name.text "${name}"`);
  await touch(page, "Basla");
  await page.waitForTimeout(300);
}

test("a damaged item gives its default, is kept aside and the player is told", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await page.evaluate(() => {
    localStorage.setItem("hazine/para", "f:12abc");
    localStorage.setItem("hazine/bakanLevel", "x:3");
    localStorage.setItem("hazine/isim", "s:Ali Bey");
    localStorage.setItem("hazine/saat", "i:20");
  });
  await page.reload();
  await started(page);
  assert.match(await page.evaluate(() => window.hazine.notice()), /okunamadı/);
  await touch(page, "DevamEt");
  await page.waitForTimeout(300);
  assert.equal(await get(page, "Tap.mainMoney"), "0");
  assert.equal(await get(page, "Tap.bakanLevel"), "1");
  assert.equal(await get(page, "Tap.name.text"), '"Ali Bey"');
  assert.equal(await get(page, "Saat.saat"), "20");
  assert.equal(await item(page, "hazine-damaged/para"), "f:12abc");
  assert.equal(await item(page, "hazine-damaged/bakanLevel"), "x:3");
  assert.equal(await item(page, "hazine/para"), null);
  await shot(page, "store-damaged");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a full quota pauses saving with a notice; the game goes on and saves once there is room", async () => {
  const context = await phone(browser);
  await context.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (window.__storageFull && String(key).startsWith("hazine/"))
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      return setItem.call(this, key, value);
    };
  });
  const page = await open(context, site.url);
  await newGame(page, "Dolu Depo");
  await page.evaluate(() => { window.__storageFull = true; });
  for (let i = 0; i < 3; ++i) await touch(page, "free");
  await page.waitForTimeout(1300);
  assert.match(await page.evaluate(() => window.hazine.notice()), /Kayıt duraklatıldı/);
  assert.equal(await item(page, "hazine/para"), null, "nothing of the taps reached the store");
  await touch(page, "free");
  assert.equal(await get(page, "Tap.mainMoney"), "4", "the game goes on");
  await shot(page, "store-full");
  await page.evaluate(() => { window.__storageFull = false; });
  await page.waitForTimeout(1300);
  await touch(page, "free");
  await page.waitForTimeout(1300);
  assert.equal(await page.evaluate(() => window.hazine.notice()), "");
  assert.equal(await item(page, "hazine/para"), "f:5");
  assert.equal(await item(page, "hazine/isim"), "s:Dolu Depo");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a second tab of the game says so and writes nothing", async () => {
  const context = await phone(browser);
  const first = await open(context, site.url);
  await newGame(first, "Birinci");
  await touch(first, "free");
  await first.waitForTimeout(1300);
  assert.equal(await item(first, "hazine/para"), "f:1");

  const second = await open(context, site.url);
  assert.match(await second.evaluate(() => window.hazine.notice()), /başka bir sekmede/);
  await touch(second, "DevamEt");
  await second.waitForTimeout(300);
  assert.equal(await get(second, "Tap.name.text"), '"Birinci"');
  for (let i = 0; i < 3; ++i) await touch(second, "free");
  await second.waitForTimeout(1300);
  await second.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
  assert.equal(await get(second, "Tap.mainMoney"), "4");
  assert.equal(await item(second, "hazine/para"), "f:1", "the second tab wrote nothing");
  await shot(second, "store-second-tab");

  await first.bringToFront();
  await touch(first, "free");
  await first.waitForTimeout(1300);
  assert.equal(await item(first, "hazine/para"), "f:2", "the first tab goes on saving");
  assert.deepEqual(first.errors, []);
  assert.deepEqual(second.errors, []);
  await context.close();
});

async function openSettings(page) {
  await touch(page, "TabletKolu");
  await page.waitForTimeout(600);
  await touch(page, "AyarlarIkon");
  await page.waitForTimeout(300);
}

// The keys a code of a played game carries and a running office does not write by itself (the clock
// and the rates move on their own while the test types).
const saved = (page) => page.evaluate(() => {
  const out = {};
  for (const k of ["para", "isim", "bakanLevel", "addedMoney", "addedPrice", "urun0", "mood", "hakSayisi"])
    out[k] = localStorage.getItem("hazine/" + k);
  return out;
});

test("a game exported on one phone is the same game when imported on another; bad codes change nothing", async () => {
  const first = await phone(browser);
  const page = await open(first, site.url);
  await newGame(page, "Ayşe Hanım");
  for (let i = 0; i < 12; ++i) await touch(page, "free");
  await touch(page, "SeviyeButonu");
  await page.waitForTimeout(200);
  await openSettings(page);
  await touch(page, "DisaAktarButonu");
  await page.waitForTimeout(200);
  await shot(page, "export");
  const [code] = await page.evaluate(() => window.hazine.keptCodes());
  assert.match(code, /^HZ1-[A-Za-z0-9_-]+$/);
  const before = { money: await get(page, "Tap.mainMoney"), level: await get(page, "Tap.bakanLevel"),
    name: await get(page, "Tap.name.text") };
  await first.close();

  const second = await phone(browser);
  const other = await open(second, site.url);
  await touch(other, "DevamEt");
  await other.waitForTimeout(300);
  await openSettings(other);
  const untouched = await saved(other);
  const bad = [code.slice(0, 12) + (code[12] === "A" ? "B" : "A") + code.slice(13), "HZ2" + code.slice(3), ""];
  const reasons = [/Kod bozuk/, /başka bir sürüm/, /boş/];
  for (let i = 0; i < bad.length; ++i) {
    await touch(other, "IceAktarButonu");
    await other.waitForTimeout(150);
    await touch(other, "Kod");
    if (bad[i]) await other.keyboard.insertText(bad[i]);
    await touch(other, "Yukle");
    await other.waitForTimeout(150);
    assert.match(await get(other, "KayitAktar.mesaj.text"), reasons[i]);
    assert.equal((await run(other, "count KayitSoru"))[0], "count KayitSoru = 0");
    if (i === 0) await shot(other, "import-refused");
    await touch(other, "Kapat");
  }
  await other.waitForTimeout(1200);
  assert.deepEqual(await saved(other), untouched, "refused codes left the save as it was");

  await touch(other, "IceAktarButonu");
  await touch(other, "Kod");
  await other.keyboard.insertText(code);
  await touch(other, "Yukle");
  await other.waitForTimeout(150);
  assert.equal((await run(other, "count KayitSoru"))[0], "count KayitSoru = 1", "a good code asks first");
  await shot(other, "import-confirm");
  await touch(other, "Evet");
  await other.waitForTimeout(400);
  assert.equal(await get(other, "Tap.mainMoney"), before.money);
  assert.equal(await get(other, "Tap.bakanLevel"), before.level);
  assert.equal(await get(other, "Tap.name.text"), before.name);
  await other.reload();
  await started(other);
  await touch(other, "DevamEt");
  await other.waitForTimeout(300);
  assert.equal(await get(other, "Tap.name.text"), '"Ayşe Hanım"');
  assert.equal(await get(other, "Tap.bakanLevel"), "2");
  assert.deepEqual(other.errors, []);
  await second.close();
});
