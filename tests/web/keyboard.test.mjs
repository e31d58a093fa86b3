// The page played with a keyboard alone, by real key events: the focus ring from the main menu to a
// bought business, and the text fields' keys as the window has them (the caret keys, Ctrl+A, held
// deletes, Ctrl+V into the import field, no game key while a field has the keyboard).
import { test } from "node:test";
import assert from "node:assert/strict";
import { open, run, get, shot, servedInBrowser, site, browser } from "./harness.mjs";

servedInBrowser();

// A desktop browser's window: a keyboard and a mouse, no touch.
function desktop() {
  return browser.newContext({ viewport: { width: 1280, height: 640 }, locale: "tr-TR" });
}

async function frames(page, n = 2) {
  const start = await page.evaluate(() => window.hazine.framesRun());
  await page.waitForFunction(([s, k]) => window.hazine.framesRun() >= s + k, [start, n]);
}

async function press(page, key) {
  await page.keyboard.press(key);
  await frames(page);
}

async function ring(page) {
  const [line] = await run(page, "ring");
  return line.slice("ring ".length);
}

const typingFocused = (page) => page.evaluate(() => document.activeElement.id === "typing");

// Up to the name panel by keys: the ring on "Yeni Oyun", Enter, and the panel gives its field the
// keyboard by itself.
async function namePanel(page) {
  await press(page, "ArrowDown");
  assert.equal(await ring(page), '"Canvas/Gidis/Icerik/YeniOyun"');
  await press(page, "Enter");
  await page.waitForTimeout(1200);
  assert.ok(await typingFocused(page), "the name field has the keyboard when its panel opens");
}

test("keys alone lead from the main menu to a bought business", async () => {
  const context = await desktop();
  const page = await open(context, site.url);
  await namePanel(page);
  await page.keyboard.type("Ayşe");
  await frames(page);
  assert.equal(await get(page, "AnaMenu.name.text"), '"Ayşe"');
  await press(page, "Enter");
  await page.waitForTimeout(400);
  assert.equal(await get(page, "Tap.name.text"), '"Ayşe"');
  assert.equal(await typingFocused(page), false, "the office has no field with the keyboard");

  // Space taps the office; the ring buys a level on "Seviye Atla" while a level pays back (up to 7).
  const number = (line) => Number(line.slice(line.indexOf(" = ") + 3));
  let money = 0;
  for (let presses = 0; presses < 600; ++presses) {
    const [m, level, price] = (await run(page, "get Tap.mainMoney", "get Tap.bakanLevel", "get ShopManager.priceList[0]")).map(number);
    money = m;
    if (money >= 1000) break;
    if (level < 7 && money >= price) {
      await press(page, "ArrowDown");
      assert.equal(await ring(page), '"HUD/SeviyeButonu"');
      await press(page, "Space");
      await press(page, "ArrowUp");
      assert.equal(await ring(page), "nothing");
    } else {
      await press(page, "Space");
    }
  }
  assert.ok(money >= 1000, `the taps earned ${money}`);
  assert.equal(await get(page, "Tap.bakanLevel"), "7");

  await press(page, "Tab");
  await page.waitForTimeout(600);
  await press(page, "ArrowDown");
  await press(page, "ArrowDown");
  assert.equal(await ring(page), '"TabletCanvas/Tablet/Ekran/Butonlar/MarketIkon"');
  await press(page, "Enter");
  await page.waitForTimeout(600);
  await press(page, "ArrowDown");
  await press(page, "ArrowDown");
  assert.equal(await ring(page), '"TabletCanvas/Tablet/Ekran/MarketMenu/Isletmeler/KebapKarti/KebapSatinAl"');
  await shot(page, "keyboard-ring-market");
  await press(page, "Enter");
  assert.equal(await get(page, "MarketUrun#1.satinAlindi"), "true");
  assert.ok(Number(await get(page, "Tap.mainMoney")) < 100);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a field takes the caret keys, Ctrl+A and held deletes, and the game hears no key meanwhile", async () => {
  const context = await desktop();
  const page = await open(context, site.url);
  await namePanel(page);
  const name = () => get(page, "AnaMenu.name.text");
  // "m" is a letter in the field, not the mute switch, and a space is one too.
  await page.keyboard.type("am b");
  await frames(page);
  assert.equal(await name(), '"am b"');
  assert.equal(await get(page, "Sessiz.muted"), "false");
  const steps = [
    [["ArrowLeft", "ArrowLeft", "x"], '"amx b"'],
    [["Home", "y"], '"yamx b"'],
    [["End", "z"], '"yamx bz"'],
    [["Home", "Delete"], '"amx bz"'],
    [["ArrowRight", "Backspace"], '"mx bz"'],
    [["Control+A", "q"], '"q"'],
  ];
  for (const [keys, text] of steps) {
    for (const key of keys) await page.keyboard.press(key);
    await frames(page);
    assert.equal(await name(), text, keys.join(" "));
  }
  // Held, Backspace and Delete repeat: a press and two repeats delete three letters.
  await page.keyboard.type("rstuvw");
  await frames(page);
  for (const [key, text] of [["Backspace", '"qrst"'], ["Home", null], ["Delete", '"t"']]) {
    if (!text) {
      await press(page, key);
      continue;
    }
    for (let i = 0; i < 3; ++i) await page.keyboard.down(key);
    await page.keyboard.up(key);
    await frames(page);
    assert.equal(await name(), text, "held " + key);
  }
  // Down leaves the field for the ring's next control, "Başla"; only then does M reach the game.
  await press(page, "ArrowDown");
  assert.equal(await ring(page), '"Canvas/Gelis/Icerik/Basla"');
  assert.equal(await typingFocused(page), false);
  await press(page, "m");
  assert.equal(await get(page, "Sessiz.muted"), "true");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("Ctrl+V pastes into the import field as soon as its panel shows", async () => {
  const context = await desktop();
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: site.url });
  const page = await open(context, site.url);
  await run(page, "load 1", "frames 2", "call KayitAktar.IceAktar", "frames 2");
  await frames(page);
  assert.ok(await typingFocused(page), "the import field has the keyboard");
  await page.evaluate(() => navigator.clipboard.writeText("HZ1-ABCD"));
  await press(page, "Control+V");
  assert.equal(await get(page, "KayitAktar.kod.text"), '"HZ1-ABCD"');
  assert.deepEqual(page.errors, []);
  await context.close();
});
