// The page around the game: loading (with a progress bar), the canvas that executes the engine's draw
// list at the device's pixel ratio, WebAudio for the sound players, pointer, touch, keys and the phone's
// keyboard through a hidden text field, the save (page/store.js), the service worker, and
// window.hazine.run(lines) for the page's tests (the hazine-sim script language).
"use strict";

const hazineWeb = (() => {
  const canvas = document.getElementById("game");
  const surface = drawingSurface(canvas);
  const ctx = surface.getContext("2d", { alpha: false });
  const typing = document.getElementById("typing");
  const noticeBox = document.getElementById("noticeText");
  const saidBox = document.getElementById("said");
  const loading = document.getElementById("loading");
  const fill = loading.querySelector(".fill");
  const what = loading.querySelector(".what");
  const web = { artNames: [], artNamesTold: 0, commandFloats: 0, pictures: new Map(), started: false, firstFrameAt: 0, frameTimes: [] };
  // The built files' names with their content digest (hazine-web.wasm -> hazine-web.1a2b….wasm),
  // written in by the site's build.
  const FILES = {/*@FILES@*/};
  const named = (file) => FILES[file] || file;

  // ---- the drawing surface ---------------------------------------------------------------------------
  // The frame is drawn into an OffscreenCanvas that stands in for the page's canvas, where the browser
  // has one. Chromium copies a plain canvas out to the compositor at every frame in which anything on
  // the page changes, drawn or not, and that copy was most of a slow phone's frame; an offscreen one is
  // handed over only when it was drawn. The element stays where it is and still takes the touches.
  // "?canvas=plain" keeps the plain canvas (the tests compare the two).
  function drawingSurface(element) {
    const plain = new URLSearchParams(location.search).get("canvas") === "plain";
    if (!plain && typeof element.transferControlToOffscreen === "function") {
      try {
        return element.transferControlToOffscreen();
      } catch (e) {
        console.log("hazine: drawing on the page's canvas: " + e);
      }
    }
    return element;
  }
  web.offscreen = surface !== canvas;

  // ---- loading -------------------------------------------------------------------------------------
  // The steps of the start, as marks on the page's timeline (the page's benchmark reads them back).
  const mark = (step) => performance.mark("hazine " + step);
  mark("script");
  let shareData = 0.7; // of the bar: the data file, then the pictures
  function progress(fraction, text) {
    fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
    if (text) what.textContent = text;
  }

  // ---- motion ---------------------------------------------------------------------------------------
  // The browser's wish for less motion is the game's "Hareketi azalt" until the player chooses there;
  // from the start on the game says which it is (a class on the page), and the page's own motion, the
  // prompt to turn the phone, follows the game's setting rather than the browser's.
  const lessMotionAsked = window.matchMedia("(prefers-reduced-motion: reduce)");
  web.lessMotion = (on) => {
    document.documentElement.classList.toggle("less-motion", !!on);
    document.documentElement.classList.toggle("full-motion", !on);
  };

  // ---- store ----------------------------------------------------------------------------------------
  // The save itself is page/store.js (IndexedDB); the page opens it before the game starts, tells the
  // player what it says, and asks the browser once to keep it when the player has played.
  hazineStore.onNotice = (text) => web.notice(text);
  hazineStore.onCommitted = (batch) => {
    if (!web.persistAsked && batch.set.some(([key]) => key === "para")) askToKeepSave();
  };
  web.persisted = null; // unknown until known: true kept, false the browser may clear it
  if (navigator.storage && navigator.storage.persisted)
    navigator.storage.persisted().then((kept) => { if (web.persisted === null) web.persisted = kept; }).catch(() => {});
  else web.persisted = false;
  web.persistedState = () => (web.persisted === true ? 1 : web.persisted === false ? 0 : -1);
  function askToKeepSave() {
    web.persistAsked = true;
    if (!navigator.storage || !navigator.storage.persist) {
      web.persisted = false;
      return;
    }
    navigator.storage.persisted()
      .then((already) => already || navigator.storage.persist())
      .then((granted) => { web.persisted = !!granted; })
      .catch(() => { web.persisted = false; });
  }
  web.notice = (text) => {
    noticeBox.textContent = text;
    noticeBox.style.display = text ? "block" : "none";
  };
  // What a screen reader reads out from the game (the live region around the notice): the exchange's
  // quotes and trade results, the treasury after a purchase.
  web.announce = (text) => {
    saidBox.textContent = text;
    web.announced = (web.announced || []).concat([text]).slice(-20);
  };

  // ---- links -----------------------------------------------------------------------------------------
  web.openUrl = (url) => {
    web.openedUrls = (web.openedUrls || []).concat([url]);
    window.open(url, "_blank", "noopener");
  };

  // ---- save codes ------------------------------------------------------------------------------------
  web.keepCode = (code) => {
    web.keptCodes = (web.keptCodes || []).concat([code]);
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(code).catch(() => {});
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([code + "\n"], { type: "text/plain" }));
    link.download = "hazine-kayit.txt";
    document.body.appendChild(link);
    link.click();
    setTimeout(() => { URL.revokeObjectURL(link.href); link.remove(); }, 1000);
  };

  // ---- text ------------------------------------------------------------------------------------------
  const FONT = "HazineSans";
  const fontText = [];
  for (let px = 0; px < 400; ++px) fontText.push([px + "px " + FONT, "bold " + px + "px " + FONT]);
  const measure = document.createElement("canvas").getContext("2d");
  web.textWidth = (text, px, bold) => {
    measure.font = fontText[Math.min(px, 399)][bold ? 1 : 0];
    return measure.measureText(text).width;
  };

  // ---- pictures --------------------------------------------------------------------------------------
  // A picture at the exact size it covers, its nine parts laid out for a 9-slice, its tint multiplied in:
  // kept while it is drawn, forgotten after a few seconds unused.
  const rasters = new Map();
  let frameNumber = 0;
  function raster(name, w, h, sl, st, sr, sb, scale, r, g, b) {
    const key = name + "|" + w + "|" + h + "|" + sl + "|" + st + "|" + sr + "|" + sb + "|" + scale + "|" + r + "|" + g + "|" + b;
    let entry = rasters.get(key);
    if (entry) {
      entry.frame = frameNumber;
      return entry.canvas;
    }
    const picture = web.pictures.get(name);
    if (!picture || w <= 0 || h <= 0 || w * h > 16e6) return null;
    const out = document.createElement("canvas");
    out.width = w;
    out.height = h;
    const c = out.getContext("2d");
    if (!(sl || st || sr || sb)) {
      c.drawImage(picture.image, 0, 0, w, h);
    } else {
      const tw = Math.max(1, Math.round(picture.width * scale)), th = Math.max(1, Math.round(picture.height * scale));
      const art = document.createElement("canvas");
      art.width = tw;
      art.height = th;
      art.getContext("2d").drawImage(picture.image, 0, 0, tw, th);
      const l = Math.min(Math.round(sl * scale), tw), rr = Math.min(Math.round(sr * scale), tw - l);
      const t = Math.min(Math.round(st * scale), th), bb = Math.min(Math.round(sb * scale), th - t);
      let dl = l, dr = rr, dt = t, db = bb;
      if (l + rr > w) { dl = Math.floor(l * w / (l + rr)); dr = w - dl; }
      if (t + bb > h) { dt = Math.floor(t * h / (t + bb)); db = h - dt; }
      const sx = [0, l, tw - rr, tw], sy = [0, t, th - bb, th];
      const dx = [0, dl, w - dr, w], dy = [0, dt, h - db, h];
      for (let row = 0; row < 3; ++row)
        for (let col = 0; col < 3; ++col) {
          const swd = sx[col + 1] - sx[col], sht = sy[row + 1] - sy[row];
          const dwd = dx[col + 1] - dx[col], dht = dy[row + 1] - dy[row];
          if (swd > 0 && sht > 0 && dwd > 0 && dht > 0) c.drawImage(art, sx[col], sy[row], swd, sht, dx[col], dy[row], dwd, dht);
        }
    }
    if (r < 1 || g < 1 || b < 1) {
      // The canvas cannot multiply while it copies: the tint goes into this copy once.
      c.globalCompositeOperation = "multiply";
      c.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
      c.fillRect(0, 0, w, h);
      c.globalCompositeOperation = "destination-in";
      const again = document.createElement("canvas");
      again.width = w;
      again.height = h;
      // The picture's own transparency back: the untinted copy's alpha.
      const plain = raster(name, w, h, sl, st, sr, sb, scale, 1, 1, 1);
      if (plain) c.drawImage(plain, 0, 0);
      c.globalCompositeOperation = "source-over";
    }
    entry = { canvas: out, frame: frameNumber, bytes: w * h * 4 };
    rasters.set(key, entry);
    rasterTotal += entry.bytes;
    return out;
  }
  // Copies not drawn for a while go, and the cache never holds more than RASTER_BUDGET bytes: the
  // least recently drawn go first (a Map keeps the order they were made or last refreshed in).
  const RASTER_BUDGET = 24 * 1048576;
  let rasterTotal = 0;
  function forgetRasters() {
    if (frameNumber % 120 === 0)
      for (const [key, entry] of rasters)
        if (frameNumber - entry.frame > 300) {
          rasterTotal -= entry.bytes;
          rasters.delete(key);
        }
    if (rasterTotal <= RASTER_BUDGET) return;
    const byAge = [...rasters.entries()].sort((x, y) => x[1].frame - y[1].frame);
    for (const [key, entry] of byAge) {
      if (rasterTotal <= RASTER_BUDGET * 0.75 || entry.frame === frameNumber) break;
      rasterTotal -= entry.bytes;
      rasters.delete(key);
    }
  }
  web.rasterBytes = () => {
    let n = 0;
    for (const entry of rasters.values()) n += entry.bytes;
    return n;
  };

  function rgba(r, g, b, a) {
    return "rgba(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + "," + a + ")";
  }
  // A rounded rectangle as rectangles of whole pixels and four corners copied from a disc rastered once:
  // the canvas shades a path's edge a little differently under an area's clip than drawn whole, so a
  // panel's corner redrawn in a changed area came out a few levels off; copied pixels do not.
  function disc(radius, colour) {
    const key = "disc|" + radius + "|" + colour;
    let entry = rasters.get(key);
    if (!entry) {
      const out = document.createElement("canvas");
      out.width = out.height = 2 * radius;
      const c = out.getContext("2d");
      c.fillStyle = colour;
      c.beginPath();
      c.arc(radius, radius, radius, 0, 2 * Math.PI);
      c.fill();
      entry = { canvas: out, frame: frameNumber, bytes: 16 * radius * radius };
      rasters.set(key, entry);
      rasterTotal += entry.bytes;
    }
    entry.frame = frameNumber;
    return entry.canvas;
  }
  function roundRect(x, y, w, h, radius, colour) {
    g.fillStyle = colour;
    const rad = Math.max(0, Math.min(radius, Math.floor(w / 2), Math.floor(h / 2)));
    if (rad === 0) {
      g.fillRect(x, y, w, h);
      return;
    }
    g.fillRect(x + rad, y, w - 2 * rad, h);
    g.fillRect(x, y + rad, rad, h - 2 * rad);
    g.fillRect(x + w - rad, y + rad, rad, h - 2 * rad);
    const round = disc(rad, colour);
    g.drawImage(round, 0, 0, rad, rad, x, y, rad, rad);
    g.drawImage(round, rad, 0, rad, rad, x + w - rad, y, rad, rad);
    g.drawImage(round, 0, rad, rad, rad, x, y + h - rad, rad, rad);
    g.drawImage(round, rad, rad, rad, rad, x + w - rad, y + h - rad, rad, rad);
  }

  // Commands, web.commandFloats numbers each as the engine says (_hz_command_floats): op, x, y, w, h,
  // r, g, b, a, rotation, originX, originY, flags (1 flip x, 2 flip y, 4 bold), picture id (a text: where
  // its letters start), slices left/top/right/bottom, slice scale, radius, px, ascent, the text's bytes.
  // A picture's name comes once, the first time its id is drawn.
  web.artName = (id, name) => {
    web.artNames[id] = name;
    ++web.artNamesTold;
  };
  // The frame's texts come as UTF-8 bytes; a run is decoded when it is first drawn in the frame.
  const utf8 = new TextDecoder();
  let frameLetters = new Uint8Array(0), frameTexts = [];
  function textOf(d, o, i) {
    if (frameTexts[i] === undefined) frameTexts[i] = utf8.decode(frameLetters.subarray(d[o + 13], d[o + 13] + d[o + 22]));
    return frameTexts[i];
  }
  // The settled bottom of the list (the room and its furniture, unchanged for a while, as the engine
  // says) is kept composed in a canvas of its own: a changed area is copied from it and only the
  // commands above it are drawn again, not the whole room under a walker or a tap's banknotes.
  const base = document.createElement("canvas");
  const baseCtx = base.getContext("2d", { alpha: false });
  let g = ctx; // where the commands are drawn: the page's canvas, or the composed bottom
  web.draw = (d, count, cr, cg, cb, areas, areaCount, letters, composed, compose) => {
    const t0 = performance.now();
    frameLetters = letters;
    frameTexts = [];
    web.lastAreas = areaCount;
    web.composed = composed;
    ++frameNumber;
    if (compose) {
      base.width = surface.width;
      base.height = surface.height;
      g = baseCtx;
      drawCommands(d, 0, composed, cr, cg, cb, 0, 0, base.width, base.height);
      g = ctx;
      web.composedTimes = (web.composedTimes || 0) + 1;
    }
    if (areaCount === 0) {
      drawArea(d, count, composed, cr, cg, cb, 0, 0, surface.width, surface.height);
    } else {
      for (let k = 0; k < areaCount; ++k) {
        // Only this area is drawn again: everything under it, clipped to it.
        ctx.save();
        ctx.beginPath();
        ctx.rect(areas[4 * k], areas[4 * k + 1], areas[4 * k + 2], areas[4 * k + 3]);
        ctx.clip();
        drawArea(d, count, composed, cr, cg, cb, areas[4 * k], areas[4 * k + 1], areas[4 * k + 2], areas[4 * k + 3]);
        ctx.restore();
      }
    }
    ctx.globalAlpha = 1;
    forgetRasters();
    web.frameTimes.push(performance.now() - t0);
    if (web.frameTimes.length > 4000) web.frameTimes.splice(0, 2000);
  };
  // An area of the page's canvas: the composed bottom copied in (whole pixels, as it lies), then the
  // commands above it; or every command over the background colour.
  function drawArea(d, count, composed, cr, cg, cb, ax, ay, aw, ah) {
    if (composed > 0 && base.width === surface.width && base.height === surface.height) {
      const x0 = Math.max(0, Math.floor(ax)), y0 = Math.max(0, Math.floor(ay));
      const x1 = Math.min(base.width, Math.ceil(ax + aw)), y1 = Math.min(base.height, Math.ceil(ay + ah));
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      if (x1 > x0 && y1 > y0) ctx.drawImage(base, x0, y0, x1 - x0, y1 - y0, x0, y0, x1 - x0, y1 - y0);
      drawCommands(d, composed, count, -1, 0, 0, ax, ay, aw, ah);
    } else {
      drawCommands(d, 0, count, cr, cg, cb, ax, ay, aw, ah);
    }
  }
  // Commands from..to-1 inside the given area, over the background colour (cr < 0: over what is there).
  function drawCommands(d, from, to, cr, cg, cb, ax, ay, aw, ah) {
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    if (cr >= 0) {
      g.fillStyle = rgba(cr, cg, cb, 1);
      g.fillRect(ax, ay, aw, ah);
    }
    const N = web.commandFloats;
    let clips = 0;
    for (let i = from; i < to; ++i) {
      const o = i * N, op = d[o];
      if (op === 3) { // a clip opens
        g.save();
        g.beginPath();
        g.rect(d[o + 1], d[o + 2], d[o + 3], d[o + 4]);
        g.clip();
        ++clips;
        continue;
      }
      if (op === 4) {
        if (clips > 0) { g.restore(); --clips; }
        continue;
      }
      const x = d[o + 1], y = d[o + 2], w = d[o + 3], h = d[o + 4], a = d[o + 8];
      if (a <= 0) continue;
      const rotation = d[o + 9], flags = d[o + 12];
      const turned = rotation !== 0 || (flags & 3) !== 0;
      // Pictures, shapes and texts wholly outside the area being drawn are passed over (a text's letters
      // may reach a little past its box).
      const m = op === 2 ? h : 0;
      if (rotation === 0 && (x - m > ax + aw || y - m > ay + ah || x + w + m < ax || y + h + m < ay)) continue;
      if (turned) {
        g.save();
        const ox = rotation !== 0 ? d[o + 10] : x + w / 2, oy = rotation !== 0 ? d[o + 11] : y + h / 2;
        g.translate(ox, oy);
        if (rotation !== 0) g.rotate(rotation * Math.PI / 180);
        if (flags & 3) {
          // A flip mirrors the picture in its own rectangle, about its centre.
          const cx = x + w / 2 - ox, cy = y + h / 2 - oy;
          g.translate(cx, cy);
          g.scale(flags & 1 ? -1 : 1, flags & 2 ? -1 : 1);
          g.translate(-cx, -cy);
        }
        g.translate(-ox, -oy);
      }
      g.globalAlpha = a;
      if (op === 0) {
        const rw = Math.max(1, Math.round(w)), rh = Math.max(1, Math.round(h));
        const pic = raster(web.artNames[d[o + 13]], rw, rh, d[o + 14], d[o + 15], d[o + 16], d[o + 17], d[o + 18], d[o + 5], d[o + 6], d[o + 7]);
        if (pic) {
          if (turned) g.drawImage(pic, x, y, w, h);
          else g.drawImage(pic, Math.round(x), Math.round(y));
        }
      } else if (op === 1) {
        roundRect(Math.round(x), Math.round(y), Math.round(x + w) - Math.round(x), Math.round(y + h) - Math.round(y), Math.round(d[o + 19]),
          rgba(d[o + 5], d[o + 6], d[o + 7], 1));
      } else if (op === 2) {
        const px = d[o + 20];
        g.font = fontText[Math.min(px, 399)][flags & 4 ? 1 : 0];
        g.fillStyle = rgba(d[o + 5], d[o + 6], d[o + 7], 1);
        g.fillText(textOf(d, o, i), Math.round(x), Math.round(y) + d[o + 21]);
      }
      if (turned) g.restore();
    }
    while (clips-- > 0) g.restore();
  }

  // ---- sound -----------------------------------------------------------------------------------------
  let audio = null, master = null;
  const clips = new Map(), pending = new Map(), voices = new Map(), oneShots = new Set();
  function makeBuffer(samples, rate) {
    const frames = samples.length / 2;
    const buffer = audio.createBuffer(2, frames, rate);
    const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    for (let i = 0; i < frames; ++i) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
    }
    return buffer;
  }
  web.audioClip = (name, samples, rate) => {
    if (!audio) {
      pending.set(name, { samples, rate });
      return;
    }
    clips.set(name, makeBuffer(samples, rate));
    startWaitingVoices();
  };
  // Loops asked for before sound was allowed, or before their clip was made, start once they can.
  function startWaitingVoices() {
    if (!audio || audio.state !== "running") return;
    for (const [voice, v] of [...voices]) {
      if (v.node || !clips.has(v.name)) continue;
      voices.delete(voice);
      web.audioPlay(v.name, v.volume, voice);
    }
  }
  web.audioPlay = (name, volume, voice) => {
    if (!audio || audio.state !== "running") {
      if (voice) voices.set(voice, { name, volume, node: null, gain: null });
      return;
    }
    const buffer = clips.get(name);
    if (!buffer) {
      if (voice) voices.set(voice, { name, volume, node: null, gain: null });
      return;
    }
    const node = audio.createBufferSource();
    node.buffer = buffer;
    node.loop = voice !== 0;
    const gain = audio.createGain();
    gain.gain.value = volume;
    node.connect(gain).connect(master);
    node.start();
    web.soundsStarted = (web.soundsStarted || 0) + 1;
    if (voice) voices.set(voice, { name, volume, node, gain });
    else {
      oneShots.add(node);
      node.onended = () => oneShots.delete(node);
    }
  };
  web.audioVolume = (voice, volume) => {
    const v = voices.get(voice);
    if (!v) return;
    v.volume = volume;
    if (v.gain) v.gain.gain.value = volume;
    else if (audio && audio.state === "running" && clips.has(v.name)) {
      voices.delete(voice);
      web.audioPlay(v.name, volume, voice); // a loop asked for before sound was allowed starts now
    }
  };
  web.audioStopAll = () => {
    for (const v of voices.values()) if (v.node) v.node.stop();
    voices.clear();
    for (const node of oneShots) { try { node.stop(); } catch (e) {} }
    oneShots.clear();
  };
  web.audioStop = (voice) => {
    const v = voices.get(voice);
    if (v && v.node) v.node.stop();
    voices.delete(voice);
  };
  let muted = false;
  web.audioMute = (on) => {
    muted = !!on;
    if (master) master.gain.value = muted ? 0 : 1;
  };
  // Browsers let a page sound only after the player's first touch.
  function allowSound() {
    if (audio) {
      if (audio.state === "suspended" && document.visibilityState !== "hidden") audio.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    master = audio.createGain();
    master.gain.value = muted ? 0 : 1;
    master.connect(audio.destination);
    for (const [name, clip] of pending) clips.set(name, makeBuffer(clip.samples, clip.rate));
    pending.clear();
    if (web.module) web.module._hz_sound_allowed();
    if (audio.state === "running") startWaitingVoices();
    else audio.resume().then(startWaitingVoices);
  }

  // ---- input -----------------------------------------------------------------------------------------
  function toPixels(e) {
    const box = canvas.getBoundingClientRect();
    return [(e.clientX - box.left) * surface.width / box.width, (e.clientY - box.top) * surface.height / box.height];
  }
  const kinds = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 2 };
  function onPointer(e) {
    if (!web.started) return;
    const kind = kinds[e.type];
    if (kind === 0) {
      allowSound();
      canvas.setPointerCapture && canvas.setPointerCapture(e.pointerId);
    }
    const [x, y] = toPixels(e);
    // Touches are the game's touches (the first finger is its pointer); a mouse or pen is the pointer.
    const finger = e.pointerType === "touch" ? e.pointerId % 1000000 : -1;
    web.module._hz_pointer(kind, finger, x, y);
    e.preventDefault();
  }
  for (const type of Object.keys(kinds)) canvas.addEventListener(type, onPointer, { passive: false });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // The keys the window maps, by the engine's names for them (host/script/key_names.cpp): the focus
  // ring's arrows, Enter and Space, the text field's caret keys, Tab, Escape and the mute switch.
  const keyNames = { Tab: "Tab", Escape: "Escape", Backspace: "Backspace", Enter: "Return", Delete: "Delete",
    " ": "Space", ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up", ArrowDown: "Down", Home: "Home",
    End: "End", m: "M", M: "M" };
  // Held, these repeat as they do in the window: deleting and moving the caret.
  const repeating = new Set(["Backspace", "Delete", "Left", "Right"]);
  function keyName(e) {
    if (e.ctrlKey || e.metaKey) return e.key === "a" || e.key === "A" ? "Ctrl+A" : null;
    return e.altKey ? null : keyNames[e.key] || null;
  }
  function withString(fn, text) {
    web.module.ccall(fn, null, ["string"], [text]);
  }
  window.addEventListener("keydown", (e) => {
    if (!web.started || e.target === typing) return;
    const name = keyName(e);
    if (!name || (e.repeat && !repeating.has(name))) return;
    withString("hz_key", name);
    e.preventDefault(); // Space and the arrows would scroll the page
  });
  // The phone's keyboard types into the hidden field. Every event goes to the game at once, so keys and
  // text keep the order they were typed in. A composition (most phone keyboards compose a word, and
  // an IME composes its letters) stays in the field untouched while it runs and only what it commits
  // goes to the game; outside a composition the field holds nothing between events, so what an input
  // event leaves there is exactly what it added.
  let composing = false;
  typing.addEventListener("compositionstart", () => { composing = true; });
  typing.addEventListener("compositionend", (e) => {
    composing = false;
    if (web.started && e.data) withString("hz_text", e.data);
    typing.value = "";
  });
  const fromComposition = new Set(["insertCompositionText", "deleteCompositionText", "insertFromComposition", "deleteByComposition"]);
  typing.addEventListener("keydown", (e) => {
    if (!web.started || composing || e.isComposing) return;
    const name = keyName(e);
    // A space and an "m" are letters here: they come as text through beforeinput. Ctrl+V is left to the
    // browser, whose paste comes the same way.
    if (!name || name === "Space" || name === "M") return;
    if (e.repeat && !repeating.has(name)) return;
    withString("hz_key", name);
    e.preventDefault(); // no beforeinput follows, so a Backspace counts once
  });
  typing.addEventListener("beforeinput", (e) => {
    if (!web.started || composing || e.isComposing || fromComposition.has(e.inputType)) return;
    e.preventDefault();
    // A keyboard that sends no key codes (Android's) deletes and ends lines only through here.
    if (e.inputType === "deleteContentBackward") withString("hz_key", "Backspace");
    else if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph") withString("hz_key", "Return");
    else if (e.data) withString("hz_text", e.data);
    else if (e.dataTransfer) withString("hz_text", e.dataTransfer.getData("text/plain") || "");
  });
  typing.addEventListener("input", (e) => {
    if (composing || e.isComposing) return;
    // A keyboard that ignored the refusal above, or a commit that came as an input of its own after its
    // compositionend (which already sent it): take what the field gained, once, and empty it.
    if (typing.value && web.started && !fromComposition.has(e.inputType)) withString("hz_text", typing.value);
    typing.value = "";
  });
  let focusKind = 0;
  function followFocus() {
    const kind = web.module._hz_focus_kind();
    if (kind === focusKind) return;
    focusKind = kind;
    if (kind === 0) {
      typing.blur();
      return;
    }
    typing.setAttribute("inputmode", kind === 2 ? "decimal" : "text");
    typing.setAttribute("aria-label", web.module.ccall("hz_focus_label", "string", [], []) || "Oyundaki yazı alanı");
    typing.setAttribute("autocapitalize", kind === 2 ? "off" : "words");
    typing.focus({ preventScroll: true });
  }

  // ---- canvas size -----------------------------------------------------------------------------------
  // The backing store stops at a pixel ratio of 2: a phone at 3 would copy out 2.25 times the pixels
  // every frame for a sharpness nobody sees at arm's length; the compositor scales it up.
  const MAX_PIXEL_RATIO = 2;
  web.pixelRatio = () => Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
  function resize() {
    const dpr = web.pixelRatio();
    const w = Math.max(1, Math.round(window.innerWidth * dpr)), h = Math.max(1, Math.round(window.innerHeight * dpr));
    if (surface.width !== w || surface.height !== h) {
      surface.width = w;
      surface.height = h;
    }
    if (web.module) {
      web.module._hz_resize(w, h, w / Math.max(1, window.innerWidth));
      web.dirty = true;
    }
  }
  window.addEventListener("resize", resize);
  window.addEventListener("orientationchange", () => setTimeout(resize, 100));

  // ---- frames and saving -----------------------------------------------------------------------------
  // The game runs, draws and sounds only while it is seen: a hidden page or the portrait cover stops
  // the frames and suspends the sound, and both come back on return (the game takes up where it was).
  const portrait = window.matchMedia("(orientation: portrait)");
  let last = 0, looping = false;
  let showedFirstFrame;
  const firstFrameShown = new Promise((resolve) => { showedFirstFrame = resolve; });
  web.held = false; // the page's benchmark drives the frames itself
  const shown = () => document.visibilityState !== "hidden" && !portrait.matches;
  function frame(now) {
    if (!shown() || web.held) {
      looping = false;
      return;
    }
    // The engine pays back a long stall itself, as it does in the window.
    const seconds = last ? (now - last) / 1000 : 1 / 60;
    last = now;
    if (web.redrawPending) {
      web.redrawPending = false;
      web.module._hz_redraw();
    }
    web.module._hz_frame(seconds);
    web.framesRun = (web.framesRun || 0) + 1;
    if (!web.firstFrameAt) {
      web.firstFrameAt = performance.now();
      mark("first frame");
      showedFirstFrame();
      // Counted here, not when a test asks: on a busy machine the later pictures keep arriving meanwhile.
      web.picturesAtFirstFrame = web.pictures.size;
      loading.style.display = "none";
    }
    followFocus();
    requestAnimationFrame(frame);
  }
  function loop() {
    if (!web.started || looping || !shown() || web.held) return;
    looping = true;
    last = 0;
    web.module._hz_redraw(); // what was drawn before the pause may be gone
    requestAnimationFrame(frame);
  }
  function followShown() {
    if (audio) {
      if (shown() && audio.state === "suspended") audio.resume().then(startWaitingVoices).catch(() => {});
      else if (!shown() && audio.state === "running") audio.suspend().catch(() => {});
    }
    loop();
  }
  portrait.addEventListener("change", followShown);
  function flush() {
    if (web.module && web.started) web.module._hz_flush();
  }
  document.addEventListener("visibilitychange", () => {
    followShown();
    if (document.visibilityState === "hidden") {
      flush();
      // The waiting version, however its install and this page's registration came in turn.
      if (web.waitingWorker) web.waitingWorker.postMessage("update");
      else if ("serviceWorker" in navigator && navigator.serviceWorker.controller)
        navigator.serviceWorker.getRegistration()
          .then((r) => r && r.waiting && r.waiting.postMessage("update")).catch(() => {});
    }
  });
  window.addEventListener("pagehide", flush);

  // ---- the service worker ----------------------------------------------------------------------------
  function registerWorker() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
    navigator.serviceWorker.register("sw.js").then((registration) => {
      const watch = (worker) => {
        if (!worker) return;
        worker.addEventListener("statechange", () => {
          // A new version waits until this page is hidden (its save written), then takes over.
          if (worker.state === "installed" && navigator.serviceWorker.controller) web.waitingWorker = worker;
        });
      };
      if (registration.waiting && navigator.serviceWorker.controller) web.waitingWorker = registration.waiting;
      watch(registration.installing);
      registration.addEventListener("updatefound", () => watch(registration.installing));
    }).catch((e) => console.log("hazine: no offline copy: " + e));
  }

  // ---- start -----------------------------------------------------------------------------------------
  function listPictures(FS, dir, out) {
    for (const name of FS.readdir(dir)) {
      if (name === "." || name === "..") continue;
      const path = dir + "/" + name;
      if (FS.isDir(FS.stat(path).mode)) listPictures(FS, path, out);
      else if (name.endsWith(".svg")) out.push(path);
    }
    return out;
  }
  function svgSize(text) {
    const root = /<svg\b[^>]*>/.exec(text);
    const w = root && /\bwidth="([\d.]+)/.exec(root[0]), h = root && /\bheight="([\d.]+)/.exec(root[0]);
    return [w ? parseFloat(w[1]) : 64, h ? parseFloat(h[1]) : 64];
  }
  function pictureOrder(FS) {
    const paths = listPictures(FS, "/assets/art", []);
    let menu = "";
    try {
      menu = FS.readFile("/assets/scenes/menu.json", { encoding: "utf8" });
    } catch (e) {}
    const named = new Set((menu.match(/"[^"\\]+"/g) || []).map((q) => q.slice(1, -1)));
    const first = [], later = [];
    for (const path of paths) (named.has(pictureName(path)) ? first : later).push(path);
    return { first, later };
  }
  const pictureName = (path) => path.slice("/assets/art/".length, -4);
  async function decodePicture(FS, path) {
    const text = FS.readFile(path, { encoding: "utf8" });
    const [width, height] = svgSize(text);
    const image = new Image();
    image.src = URL.createObjectURL(new Blob([text], { type: "image/svg+xml" }));
    try {
      await image.decode();
    } catch (e) {
      console.log("hazine: picture " + path + " cannot be shown");
    }
    web.pictures.set(pictureName(path), { image, width, height });
  }
  // Before the first frame all at once, behind the bar; afterwards one at a time, so the menu's frames
  // keep coming, and each arrival has the next frame drawn whole (it was missing where it belongs).
  async function decodePictures(paths, beforeStart) {
    const FS = web.module.FS;
    if (beforeStart) {
      let done = 0;
      await Promise.all(paths.map(async (path) => {
        await decodePicture(FS, path);
        progress(shareData + (1 - shareData) * 0.9 * ++done / paths.length, "Resimler hazırlanıyor…");
      }));
      return;
    }
    for (const path of paths) {
      await decodePicture(FS, path);
      web.redrawPending = true;
    }
    web.picturesDecodedAt = performance.now();
  }
  async function loadFonts() {
    const faces = [new FontFace(FONT, "url(" + named("fonts/DejaVuSans.ttf") + ")", { weight: "400" }),
                   new FontFace(FONT, "url(" + named("fonts/DejaVuSans-Bold.ttf") + ")", { weight: "700" })];
    for (const face of faces) document.fonts.add(await face.load());
  }

  const fontsLoaded = loadFonts();
  // Only one tab of the game writes the save (page/claim.js).
  hazineClaim.onLost = () => hazineStore.stopWriting();
  // The save is opened while the engine loads rather than after: its database can take a while to open.
  mark("save opening");
  const saveOpened = hazineClaim.take().then(async (writable) => ({ writable, items: await hazineStore.open(writable) }));
  window.Module = {
    noInitialRun: false,
    locateFile: (path) => named(path),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m) progress(shareData * parseFloat(m[1]) / parseFloat(m[2]), "Oyun yükleniyor…");
    },
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    onRuntimeInitialized: async () => {
      const m = window.Module;
      web.module = m;
      mark("runtime");
      try {
        await fontsLoaded;
      } catch (e) {
        console.log("hazine: the font did not load: " + e);
      }
      // The menu's pictures first, so the menu shows sooner; the others while it shows.
      const { first, later } = pictureOrder(m.FS);
      web.menuPictureCount = first.length;
      mark("fonts");
      await decodePictures(first, true);
      mark("pictures");
      const { writable, items } = await saveOpened;
      web.storeItems = items;
      mark("save");
      progress(1, "Başlıyor…");
      resize();
      web.commandFloats = m._hz_command_floats();
      m.ccall("hz_start", null, ["string", "number", "number"],
        [navigator.language || "tr-TR", writable ? 0 : 1, lessMotionAsked.matches ? 1 : 0]);
      web.storeItems = null;
      web.started = true;
      mark("started");
      web.startedAt = performance.now();
      resize();
      loop();
      // The other pictures only once the menu is on the screen: each takes the main thread a while, and
      // decoding them before the first frame put it off by as long.
      await firstFrameShown;
      await decodePictures(later, false);
      // Only now: the worker keeps the files this page has already fetched, from the browser's cache,
      // instead of downloading them a second time while the page loads them.
      registerWorker();
    },
  };
  const script = document.createElement("script");
  script.src = named("hazine-web.js");
  document.body.appendChild(script);
  resize();

  // ---- the page's tests read the game through the script language ----------------------------------
  window.hazine = {
    run(lines) {
      if (!web.started) return ["error: the game has not started"];
      const text = Array.isArray(lines) ? lines.join("\n") : String(lines);
      const out = web.module.ccall("hz_run", "string", ["string"], [text]);
      web.dirty = true;
      return out.split("\n").filter((line) => line.length > 0);
    },
    started: () => web.started,
    picturesDecoded: () => web.picturesDecodedAt || 0,
    pictureCount: () => web.pictures.size,
    picturesAtFirstFrame: () => web.picturesAtFirstFrame || 0,
    menuPictureCount: () => web.menuPictureCount || 0,
    pixelRatio: () => web.pixelRatio(),
    framesRun: () => web.framesRun || 0,
    hold: (on) => { web.held = !!on; loop(); },
    firstFrameAt: () => web.firstFrameAt,
    frameTimes: () => web.frameTimes.slice(),
    rasterBytes: () => web.rasterBytes(),
    // How many picture names the engine told the page, and how many pictures it knows by id.
    artNamesTold: () => web.artNamesTold,
    artNamesKnown: () => web.artNames.filter((name) => name !== undefined).length,
    lastAreas: () => web.lastAreas,
    // The drawn frame as the page holds it (the canvas's own pixels, before the compositor scales
    // them): its size, and RGBA values of a rectangle of it.
    offscreen: () => web.offscreen,
    canvasSize: () => [surface.width, surface.height],
    canvasPixels: (x = 0, y = 0, w = surface.width, h = surface.height) => ctx.getImageData(x, y, w, h).data,
    composed: () => ({ commands: web.composed || 0, times: web.composedTimes || 0 }),
    openedUrls: () => (web.openedUrls || []).slice(),
    keptCodes: () => (web.keptCodes || []).slice(),
    sound: () => ({ state: audio ? audio.state : "none", started: web.soundsStarted || 0, clips: clips.size,
      loops: [...voices.values()].filter((v) => v.node).map((v) => v.name) }),
    notice: () => noticeBox.style.display === "none" ? "" : noticeBox.textContent,
    announced: () => (web.announced || []).slice(),
    heapBytes: () => (web.module && web.module.HEAP8 ? web.module.HEAP8.length : 0),
  };
  return web;
})();
