// The browser's store (IndexedDB, one transaction a flush): the old localStorage save moved over, a
// damaged record, a full quota (a real one, set through the DevTools protocol) under play and under an
// import, a tab closed mid-write, and a second tab of the game, each on a real page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, started, run, get, touch, shot, servedInBrowser, site, browser, newGame } from "./harness.mjs";

servedInBrowser();

// What the disk holds: the save's records by key (values as stored: "f:12", "s:Ayşe", "i:13").
const disk = (page) => page.evaluate(() => hazineStore.snapshot());
const item = async (page, key) => (await disk(page)).save[key] ?? null;
const notice = (page) => page.evaluate(() => window.hazine.notice());

// The origin's quota made small, then filled with another database until only a few bytes are left,
// and localStorage filled too: the page's save has no room anywhere.
async function fillStorage(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send("Storage.overrideQuotaForOrigin", { origin: new URL(page.url()).origin, quotaSize: 8 * 1048576 });
  await page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const q = indexedDB.open("filler", 1);
      q.onupgradeneeded = () => q.result.createObjectStore("x");
      q.onsuccess = () => resolve(q.result);
      q.onerror = () => reject(q.error);
    });
    const put = (key, size) => new Promise((resolve) => {
      const tx = db.transaction("x", "readwrite");
      const bytes = new Uint8Array(size);
      for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
      tx.objectStore("x").put(bytes, key);
      tx.oncomplete = () => resolve(true);
      tx.onabort = () => resolve(false);
    });
    let n = 0;
    for (const size of [262144, 16384, 1024, 64]) while (await put(n++, size));
    db.close();
    for (const size of [1048576, 65536, 1024, 16]) {
      try {
        for (;;) localStorage.setItem("filler" + n++, "x".repeat(size));
      } catch (e) {}
    }
  });
  await cdp.detach();
}

async function freeStorage(page) {
  await page.evaluate(async () => {
    for (const key of Object.keys(localStorage)) if (key.startsWith("filler")) localStorage.removeItem(key);
    await new Promise((resolve) => {
      const q = indexedDB.deleteDatabase("filler");
      q.onsuccess = q.onerror = q.onblocked = () => resolve();
    });
  });
}

test("a damaged record gives its default, is kept aside and the player is told", async () => {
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
  const { save, setAside } = await disk(page);
  assert.equal(setAside.para, "f:12abc");
  assert.equal(setAside.bakanLevel, "x:3");
  assert.equal(save.para, undefined);
  assert.equal(save.isim, "s:Ali Bey");
  await shot(page, "store-damaged");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a full quota pauses saving with a notice; the game goes on and saves once there is room", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await newGame(page, "Dolu Depo", 300);
  await page.waitForTimeout(1300);
  assert.equal(await item(page, "isim"), "s:Dolu Depo");
  await fillStorage(context, page);
  for (let i = 0; i < 3; ++i) await touch(page, "free");
  await page.waitForTimeout(1500);
  assert.match(await notice(page), /Kayıt duraklatıldı/);
  assert.equal(await item(page, "para"), null, "nothing of the taps reached the disk");
  await touch(page, "free");
  assert.equal(await get(page, "Tap.mainMoney"), "4", "the game goes on");
  await shot(page, "store-full");
  await freeStorage(page);
  await page.waitForTimeout(2500);
  assert.equal(await notice(page), "");
  assert.equal(await item(page, "para"), "f:4", "the taps that waited are written");
  await touch(page, "free");
  await page.waitForTimeout(1300);
  assert.equal(await item(page, "para"), "f:5");
  assert.equal(await item(page, "isim"), "s:Dolu Depo");
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The keys that tell one game from another (the clock and the rates move on their own).
const GAME_KEYS = ["isim", "para", "bakanLevel", "addedMoney", "addedPrice", "urun0", "hakSayisi"];
const gameOf = (save) => Object.fromEntries(GAME_KEYS.map((k) => [k, save[k] ?? null]));

// A second game, made in a context of its own, as a save code.
async function codeOfAnotherGame(name, taps) {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await newGame(page, name, 300);
  await run(page, ...Array(taps).fill("tap free"), "call ShopManager.LevelUp", "pref int hakSayisi 2");
  for (let i = 0; i < 8; ++i) await run(page, `pref float iliski${i} ${10 + i}`);
  const [line] = await run(page, "export");
  await context.close();
  return JSON.parse(line.slice(line.indexOf(" = ") + 3));
}

test("an import under a full quota keeps the old save whole, and lands whole once there is room", async () => {
  const code = await codeOfAnotherGame("Yeni Oyun", 40);
  const context = await phone(browser);
  const page = await open(context, site.url);
  await newGame(page, "Eski Oyun", 300);
  for (let i = 0; i < 15; ++i) await touch(page, "free");
  await touch(page, "SeviyeButonu");
  await page.waitForTimeout(1300);
  const old = gameOf((await disk(page)).save);
  assert.equal(old.isim, "s:Eski Oyun");
  assert.equal(old.bakanLevel, "f:2");

  await fillStorage(context, page);
  assert.deepEqual(await run(page, `import ${code}`, "import yes"), ["import = ready", "import = done"]);
  assert.equal(await get(page, "Tap.name.text"), '"Yeni Oyun"', "the imported game plays");
  await page.waitForTimeout(1500);
  assert.match(await notice(page), /Kayıt duraklatıldı/);
  const kept = (await disk(page)).save;
  assert.deepEqual(gameOf(kept), old, "the old save is on the disk whole");
  assert.equal(kept.iliski7, undefined, "nothing of the import reached the disk");

  // Reopened now, the player finds the old game as it was.
  const again = await open(context, site.url);
  assert.match(await notice(again), /başka bir sekmede/);
  await touch(again, "DevamEt");
  await again.waitForTimeout(300);
  assert.equal(await get(again, "Tap.name.text"), '"Eski Oyun"');
  assert.equal(await get(again, "Tap.bakanLevel"), "2");
  await again.close();

  await freeStorage(page);
  await page.waitForTimeout(2500);
  assert.equal(await notice(page), "");
  const landed = (await disk(page)).save;
  assert.equal(landed.isim, "s:Yeni Oyun");
  assert.equal(landed.bakanLevel, "f:2");
  assert.equal(landed.hakSayisi, "i:2");
  assert.equal(landed.iliski7, "f:17", "the whole import landed");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a tab closed while its import is written leaves one whole save, the old or the new", async () => {
  const code = await codeOfAnotherGame("Yeni Oyun", 25);
  for (let round = 0; round < 3; ++round) {
    const context = await phone(browser);
    const page = await open(context, site.url);
    await newGame(page, "Eski Oyun", 300);
    for (let i = 0; i < 7; ++i) await touch(page, "free");
    await page.waitForTimeout(1300);
    const old = gameOf((await disk(page)).save);
    // The import is flushed at once; the tab goes before, while or after its transaction commits.
    await page.evaluate(([c, wait]) => {
      window.hazine.run([`import ${c}`, "import yes"]);
      return new Promise((resolve) => setTimeout(resolve, wait));
    }, [code, round * 2]);
    await page.close({ runBeforeUnload: false });
    const again = await open(context, site.url);
    const found = gameOf((await disk(again)).save);
    const isNew = found.isim === "s:Yeni Oyun";
    if (!isNew) assert.deepEqual(found, old, `round ${round}: the old save, whole`);
    else {
      assert.equal(found.para, "f:15", `round ${round}: the new save, whole`);
      assert.equal((await disk(again)).save.iliski7, "f:17");
    }
    await context.close();
  }
});

test("a page hidden or left writes what changed at once, without waiting for its second", async () => {
  const leave = {
    hidden: () => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    },
    pagehide: () => window.dispatchEvent(new PageTransitionEvent("pagehide", { persisted: false })),
  };
  for (const [how, event] of Object.entries(leave)) {
    const context = await phone(browser);
    const page = await open(context, site.url);
    await newGame(page, "Giderken", 300);
    await page.waitForTimeout(1300);
    // The frames held, the game's clock stands still, so its one-second write never comes due.
    await page.evaluate(() => window.hazine.hold(true));
    await run(page, "tap free", "tap free");
    await page.waitForTimeout(1500);
    assert.equal(await item(page, "para"), null, `${how}: the taps wait for their second`);
    await page.evaluate(event);
    let para = await item(page, "para");
    for (const end = Date.now() + 5000; para !== "f:2" && Date.now() < end; para = await item(page, "para")) await page.waitForTimeout(100);
    assert.equal(para, "f:2", `${how}: written at once`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});

test("a save in the old one-item-per-key localStorage form is moved over once", async () => {
  const context = await phone(browser);
  const page = await open(context, site.url);
  await page.evaluate(() => {
    const old = { isim: "s:Eski Bakan", para: "f:1234.5", bakanLevel: "f:3", addedMoney: "f:3", urun2: "f:1",
      "altınKuru": "f:31.25", "toplamAltın": "f:2", saat: "i:22", dakika: "i:7", iliski4: "f:77" };
    for (const [k, v] of Object.entries(old)) localStorage.setItem("hazine/" + k, v);
    localStorage.setItem("hazine-damaged/gun", "f:x");
    localStorage.setItem("someone-else", "kept");
  });
  await page.reload();
  await started(page);
  const { save, setAside } = await disk(page);
  assert.equal(save.isim, "s:Eski Bakan");
  assert.equal(save["altınKuru"], "f:31.25");
  assert.equal(setAside.gun, "f:x");
  assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), ["someone-else"], "the old items are gone");
  await touch(page, "DevamEt");
  await page.waitForTimeout(300);
  assert.equal(await get(page, "Tap.name.text"), '"Eski Bakan"');
  assert.equal(await get(page, "Tap.mainMoney"), "1234.5");
  assert.equal(await get(page, "Tap.bakanLevel"), "3");
  assert.equal(await get(page, "Saat.saat"), "22");
  assert.equal(await get(page, "BorsaManager.altınKuru"), "31.25");
  assert.equal(await get(page, "MarketUrun#2.level"), "1");

  // Moved once: an old item that turns up later (an old copy of the page in another tab) is not read.
  await page.evaluate(() => localStorage.setItem("hazine/para", "f:999999"));
  await page.reload();
  await started(page);
  await touch(page, "DevamEt");
  await page.waitForTimeout(300);
  assert.equal(await get(page, "Tap.mainMoney"), "1234.5");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a second tab of the game says so and writes nothing", async () => {
  const context = await phone(browser);
  const first = await open(context, site.url);
  await newGame(first, "Birinci", 300);
  await touch(first, "free");
  await first.waitForTimeout(1300);
  assert.equal(await item(first, "para"), "f:1");

  const second = await open(context, site.url);
  assert.match(await second.evaluate(() => window.hazine.notice()), /başka bir sekmede/);
  await touch(second, "DevamEt");
  await second.waitForTimeout(300);
  assert.equal(await get(second, "Tap.name.text"), '"Birinci"');
  for (let i = 0; i < 3; ++i) await touch(second, "free");
  await second.waitForTimeout(1300);
  await second.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
  assert.equal(await get(second, "Tap.mainMoney"), "4");
  assert.equal(await item(second, "para"), "f:1", "the second tab wrote nothing");
  await shot(second, "store-second-tab");

  await first.bringToFront();
  await touch(first, "free");
  await first.waitForTimeout(1300);
  assert.equal(await item(first, "para"), "f:2", "the first tab goes on saving");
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
  return hazineStore.snapshot().then(({ save }) => {
    for (const k of ["para", "isim", "bakanLevel", "addedMoney", "addedPrice", "urun0", "mood", "hakSayisi"])
      out[k] = save[k] ?? null;
    return out;
  });
});

test("a game exported on one phone is the same game when imported on another; bad codes change nothing", async () => {
  const first = await phone(browser);
  const page = await open(first, site.url);
  await newGame(page, "Ayşe Hanım", 300);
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
  const bad = [code.slice(0, 12) + (code[12] === "A" ? "B" : "A") + code.slice(13), "HZ3" + code.slice(3), ""];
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

test("the settings say whether the browser keeps the save, with a reminder to export the code when not", async () => {
  for (const granted of [false, true]) {
    const context = await phone(browser);
    // The browser's answer, as it gives it (Chromium decides by the site's engagement, so a test
    // browser's answer is set here); how many times the page asks is counted.
    await context.addInitScript((answer) => {
      window.__persistAsked = 0;
      let kept = false;
      navigator.storage.persisted = async () => kept;
      navigator.storage.persist = async () => { ++window.__persistAsked; kept = answer; return answer; };
    }, granted);
    const page = await open(context, site.url);
    const asked = () => page.evaluate(() => window.__persistAsked);
    await page.waitForTimeout(1300);
    assert.equal(await asked(), 0, "not asked on the menu");
    await newGame(page, "Kalıcı", 300);
    await page.waitForTimeout(1300);
    assert.equal(await asked(), 0, "not asked for a game only begun (its name and clock are written)");
    await touch(page, "free");
    await page.waitForTimeout(1300);
    await touch(page, "free");
    await page.waitForTimeout(1300);
    assert.equal(await asked(), 1, "asked once, when the player has played");
    await touch(page, "TabletKolu");
    await page.waitForTimeout(600);
    await touch(page, "AyarlarIkon");
    await page.waitForTimeout(300);
    const note = await get(page, "KayitAktar.saklamaNotu.text");
    if (granted) assert.equal(note, '"Tarayıcı bu kaydı kalıcı olarak saklıyor."');
    else assert.equal(note, '"Tarayıcı bu kaydı silebilir: kodunuzu Dışa Aktar ile saklayın."');
    await shot(page, granted ? "settings-kept" : "settings-may-clear");
    await context.close();
  }
});
