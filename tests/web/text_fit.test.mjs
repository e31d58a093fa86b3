// The page on small phones held sideways (a shorter side under 500 CSS px), where every text is raised to
// 12 CSS px: each shown label's lines, as the page's font measures them, lie inside the plate, button or
// bubble they are drawn on and inside the rectangle they are laid out in, on the menu, the name panel, the
// office with each first-run hint and the breaking news, the raised tablet, every app, the code panels and the dialogs.
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, run, get, touch, shot, servedInBrowser, site, browser } from "./harness.mjs";

servedInBrowser();

// Every shown label: its lines, its box and its plate, in CSS px.
async function labels(page) {
  const ratio = await page.evaluate(() => window.hazine.pixelRatio());
  return (await run(page, "labels")).map((line) => {
    const m = /^label (".*?") ([-\d.e ]+)$/.exec(line);
    assert.ok(m, `a label line: ${line}`);
    const v = m[2].split(" ").map((n) => Number(n) / ratio);
    const r = (i) => ({ x: v[i], y: v[i + 1], w: v[i + 2], h: v[i + 3] });
    return { path: JSON.parse(m[1]), ink: r(0), box: r(4), plate: r(8) };
  });
}

// A line is laid out from the widths of its words and drawn whole, which kerning makes up to about 2%
// wider: a letter that far over a side (or 1.5 CSS px over the top or the bottom) is still on the plate.
function inside(inner, outer) {
  const across = 1.5 + 0.02 * inner.w, up = 1.5;
  return inner.x >= outer.x - across && inner.y >= outer.y - up && inner.x + inner.w <= outer.x + outer.w + across &&
    inner.y + inner.h <= outer.y + outer.h + up;
}

const show = (r) => `${r.x.toFixed(1)},${r.y.toFixed(1)} ${r.w.toFixed(1)} x ${r.h.toFixed(1)}`;

async function checkLabels(page, where, seen) {
  await page.waitForTimeout(250); // a frame or more, drawn by the page's own loop
  const shown = await labels(page);
  assert.ok(shown.length > 0, `${where}: labels are shown`);
  const spills = [];
  for (const l of shown) {
    seen.add(l.path);
    if (!inside(l.ink, l.plate)) spills.push(`${l.path}: its lines ${show(l.ink)} leave its plate ${show(l.plate)}`);
    if (!inside(l.ink, l.box)) spills.push(`${l.path}: its lines ${show(l.ink)} leave its box ${show(l.box)}`);
  }
  assert.deepEqual(spills, [], `${where}`);
}

const APPS = [["MarketMenuButton", "market"], ["BorsaMenuButton", "exchange"], ["FeysbokMenuButton", "Feysbok"],
  ["AyarlarMenuButton", "settings"], ["WPMenuButton", "WhatsUp"], ["DCMenuButton", "Diskord"],
  ["RedditMenuButton", "Redit"], ["YutupMenuButton", "YuTup"], ["InstaMenuButton", "Instagam"],
  ["KaraMarketMenuButton", "black market"]];

// The panels a player opens, in the order a player meets them, with each hint in its turn.
async function everyPanel(page, visit) {
  await visit("menu");
  await touch(page, "YeniOyun");
  await page.waitForTimeout(700);
  await visit("name panel");
  await run(page, 'set AnaMenu.name.text "Abdurrahman Çelikkanat"');
  await touch(page, "Basla");
  await page.waitForTimeout(400);
  await visit("office and the tap hint");
  await run(page, "set Tap.mainMoney 10", "frames 2");
  await visit("the level hint");
  await run(page, "call ShopManager.LevelUp", "frames 2");
  await visit("the tablet hint");
  // The next breaking news (30 to 179 s of play), shown with the longest headline of the lists.
  let open = false;
  for (let s = 0; s < 200 && !open; ++s) {
    await run(page, "wait 1");
    open = (await get(page, "BorsaManager.SonDakikaButton.state")) === '"acilis"';
  }
  assert.ok(open, "the news came");
  await run(page, 'set BorsaManager.RandomEventText.text "Vatandaşlar yastık altındaki dolarları pazarda maydanoza ' +
    'değişti\\nDegisim: <color=red><b>-0,3925432 ₺</b></color>"', "wait 0.5");
  await visit("news");
  await run(page, "set Tap.mainMoney 123456789012", "frames 2", "call UIManager.TabletUp");
  await page.waitForTimeout(600);
  await visit("tablet home and the market hint");
  for (const [app, name] of APPS) {
    await run(page, `call UIManager.${app}`);
    await visit(name);
    if (app === "AyarlarMenuButton") {
      await run(page, "call KayitAktar.DisaAktar");
      await visit("code export");
      await run(page, "call KayitAktar.Kapat", "call KayitAktar.IceAktar");
      await visit("code import");
      await run(page, "call KayitAktar.Kapat", "tap object SifirlaButonu");
      await visit("reset question");
      await run(page, "key Escape", "frames 2");
    }
    await run(page, "call UIManager.HomeButton");
  }
  await run(page, "call UIManager.TabletDown", "set Mood.IflasScreen.activeSelf true");
  await page.waitForTimeout(500);
  await visit("bankruptcy");
}

for (const [width, height] of [[667, 375], [844, 390], [915, 412]]) {
  test(`at ${width} x ${height} every text lies on its plate and in its box`, async () => {
    const context = await phone(browser, { viewport: { width, height } });
    const page = await open(context, site.url);
    const seen = new Set();
    await everyPanel(page, async (where) => {
      await checkLabels(page, where, seen);
      if (width === 667) await shot(page, `37-fit-${where.replace(/ /g, "-")}-${width}x${height}`);
    });
    for (const path of ["HUD/SeviyeButonu/Yazi", "HUD/IpucuDokun/Govde/Balon/Yazi", "HUD/IpucuSeviye/Govde/Balon/Yazi",
      "HUD/Saat/GunText", "HUD/Bakan/Isim", "HUD/SonDakikaButonu/Haber/RandomEventText", "Overlay/KayitPaneli/Kutu/Mesaj",
      "Overlay/IflasScreen/Kutu/Yazi"])
      assert.ok(seen.has(path), `${path} was among the labels checked`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}
