// The page's save in IndexedDB: every flush of the game is one transaction holding the whole batch
// (one frame's changes, an import, a new game's wipe), so the save on the disk is always one whole
// state, old or new, under a full quota or a tab closed mid-write. localStorage reaches the disk only
// about once a minute in some browsers; a committed transaction is on the disk at once.
"use strict";

const hazineStore = (() => {
  const DB_NAME = "hazine";
  const SAVE = "save", META = "meta", SET_ASIDE = "setAside";
  // The save as the page kept it before: one localStorage item a key.
  const OLD_PREFIX = "hazine/", OLD_SET_ASIDE_PREFIX = "hazine-damaged/";
  const RETRY_SECONDS = 1;
  const PAUSED =
    "Kayıt duraklatıldı: tarayıcının depolama alanı dolu. Oyun sürüyor; yer açılınca kaldığı yerden kaydeder.";
  const OTHER_TAB = "Oyun başka bir sekmede açık: bu sekme kaydetmiyor.";
  const NO_STORE = "Kayıt duraklatıldı: bu tarayıcı oyunun kaydını tutamıyor. Oyun sürüyor.";

  const store = {
    db: null,
    writable: false,
    // The generation of the save on the disk as this tab last wrote or read it; every transaction
    // raises it by one and first checks it, so a write lands only on the save it follows.
    generation: 0,
    nextGeneration: 0,
    inFlight: [],
    // While the device refuses: the batches that did not land, merged in order, and what came after.
    failed: null,
    waiting: null,
    paused: false,
    retryTimer: 0,
    committed: 0,
    onNotice: () => {},
    onCommitted: () => {},
  };

  const done = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const finished = (tx) => new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onabort = tx.onerror = () => reject(tx.error || new DOMException("aborted", "AbortError"));
  });

  function openDb() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) return reject(new Error("no IndexedDB"));
      const request = indexedDB.open(DB_NAME, 1);
      request.onupgradeneeded = () => {
        const db = request.result;
        for (const name of [SAVE, META, SET_ASIDE]) if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error("the save is being upgraded in another tab"));
    });
  }

  function oldItems(prefix) {
    const items = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const name = localStorage.key(i);
      if (name && name.startsWith(prefix)) items.push([name.slice(prefix.length), localStorage.getItem(name) || ""]);
    }
    return items;
  }

  // A save in the old one-item-per-key form moves over once, in one transaction, and only then are
  // its items removed: a move cut short leaves the old save where it was.
  async function moveOldSave(db) {
    let old = [], oldAside = [];
    try {
      old = oldItems(OLD_PREFIX);
      oldAside = oldItems(OLD_SET_ASIDE_PREFIX);
    } catch (e) {
      return; // localStorage refused (a privacy setting): there is nothing to move
    }
    if (old.length === 0 && oldAside.length === 0) return;
    const tx = db.transaction([SAVE, META, SET_ASIDE], "readwrite", { durability: "strict" });
    const save = tx.objectStore(SAVE);
    const moved = await done(tx.objectStore(META).get("movedFromLocalStorage"));
    const count = await done(save.count());
    if (!moved && count === 0) {
      for (const [key, value] of old) save.put(value, key);
      for (const [key, value] of oldAside) tx.objectStore(SET_ASIDE).put(value, key);
      tx.objectStore(META).put(true, "movedFromLocalStorage");
    }
    await finished(tx);
    for (const [key] of old) localStorage.removeItem(OLD_PREFIX + key);
    for (const [key] of oldAside) localStorage.removeItem(OLD_SET_ASIDE_PREFIX + key);
    console.log("hazine: the save moved from localStorage to IndexedDB (" + old.length + " keys)");
  }

  async function readAll(db) {
    const tx = db.transaction([SAVE, META], "readonly");
    const save = tx.objectStore(SAVE);
    const [keys, values, generation] = await Promise.all(
      [done(save.getAllKeys()), done(save.getAll()), done(tx.objectStore(META).get("generation"))]);
    return { items: keys.map((k, i) => [String(k), typeof values[i] === "string" ? values[i] : ""]), generation: generation || 0 };
  }

  // Opens the save: moved over from localStorage when this tab may write, then read whole. The items
  // come back as [[key, value], ...]; an empty list when the browser keeps no IndexedDB for the page.
  store.open = async (writable) => {
    store.writable = writable;
    try {
      store.db = await openDb();
      if (writable) await moveOldSave(store.db);
      const { items, generation } = await readAll(store.db);
      store.generation = store.nextGeneration = generation;
      store.db.onversionchange = () => store.db.close();
      return items;
    } catch (e) {
      console.log("hazine: the save cannot be opened: " + e);
      store.db = null;
      store.writable = false;
      if (writable) store.notice(NO_STORE);
      try {
        return oldItems(OLD_PREFIX); // still readable, so the game the player had goes on
      } catch (e2) {
        return [];
      }
    }
  };

  store.notice = (text) => store.onNotice(text);

  // Another tab writes the save from now on: this one stops, so neither undoes the other.
  store.stopWriting = () => {
    store.writable = false;
    store.failed = store.waiting = null;
    store.notice(OTHER_TAB);
  };

  function merge(first, then) {
    if (!first) return then;
    if (!then) return first;
    if (then.clear) return then;
    const set = new Map(first.set);
    for (const [key, value] of then.set) set.set(key, value);
    return { clear: first.clear, set: [...set] };
  }

  // One batch {clear, set: [[key, value], ...]} in one transaction; strict when the page is hidden, so
  // the commit waits for the disk itself. Transactions follow each other in the order they were made.
  function send(batch, strict) {
    const expected = store.nextGeneration++;
    const entry = { batch, expected };
    store.inFlight.push(entry);
    let tx;
    try {
      const durable = strict || document.visibilityState === "hidden";
      tx = store.db.transaction([SAVE, META], "readwrite", { durability: durable ? "strict" : "relaxed" });
    } catch (e) {
      store.inFlight.pop();
      --store.nextGeneration;
      failedWith(entry, e);
      return;
    }
    const save = tx.objectStore(SAVE), meta = tx.objectStore(META);
    meta.get("generation").onsuccess = (e) => {
      const onDisk = e.target.result || 0;
      if (onDisk !== expected) {
        // Written by someone else since (another tab), or an earlier batch of ours did not land.
        entry.foreign = expected === store.generation;
        tx.abort();
        return;
      }
      if (batch.clear) save.clear();
      for (const [key, value] of batch.set) save.put(value, key);
      meta.put(expected + 1, "generation");
    };
    tx.oncomplete = () => {
      store.inFlight.splice(store.inFlight.indexOf(entry), 1);
      store.generation = expected + 1;
      ++store.committed;
      if (store.paused) {
        store.paused = false;
        console.log("hazine: saving goes on");
        store.notice("");
      }
      store.onCommitted(batch);
    };
    tx.onabort = () => {
      store.inFlight.splice(store.inFlight.indexOf(entry), 1);
      failedWith(entry, tx.error);
    };
  }

  function failedWith(entry, error) {
    if (!store.writable) return;
    if (entry.foreign) {
      console.log("hazine: another tab wrote the save; this tab no longer writes");
      store.stopWriting();
      return;
    }
    store.failed = merge(store.failed, entry.batch);
    if (!store.paused) {
      store.paused = true;
      console.log("hazine: the save was not written (" + (error ? error.name + ": " + error.message : "aborted") +
        "); saving is paused");
      store.notice(PAUSED);
    }
    scheduleRetry();
  }

  function scheduleRetry() {
    if (store.retryTimer) return;
    store.retryTimer = setTimeout(retry, RETRY_SECONDS * 1000);
  }

  // Once every batch in flight has landed or not, what did not land goes again, whole, with all that
  // came after it.
  function retry() {
    store.retryTimer = 0;
    if (!store.writable) return;
    if (store.inFlight.length > 0) return scheduleRetry();
    const batch = merge(store.failed, store.waiting);
    store.failed = store.waiting = null;
    store.nextGeneration = store.generation;
    if (batch) send(batch, false);
  }

  // 0: taken (it lands, or is kept and tried again each second); 2: this tab does not write.
  store.write = (batch, strict) => {
    if (!store.writable || !store.db) return 2;
    if (store.paused || store.failed || store.waiting) {
      store.waiting = merge(store.waiting, batch);
      scheduleRetry();
      return 0;
    }
    send(batch, strict);
    return 0;
  };

  // A damaged item is kept under the set-aside store, so nothing of it is lost, and its place freed.
  store.setAside = (key) => {
    if (!store.writable || !store.db) return;
    const tx = store.db.transaction([SAVE, SET_ASIDE], "readwrite");
    const save = tx.objectStore(SAVE);
    save.get(key).onsuccess = (e) => {
      if (e.target.result === undefined) return;
      tx.objectStore(SET_ASIDE).put(e.target.result, key);
      save.delete(key);
    };
    tx.onabort = () => console.log("hazine: a damaged item could not be set aside: " + tx.error);
  };

  // What is on the disk now (for the page's tests): {save: {key: value}, setAside: {...}, generation}.
  store.snapshot = async () => {
    const db = store.db || await openDb();
    const tx = db.transaction([SAVE, META, SET_ASIDE], "readonly");
    const read = async (name) => {
      const s = tx.objectStore(name);
      const [keys, values] = await Promise.all([done(s.getAllKeys()), done(s.getAll())]);
      return Object.fromEntries(keys.map((k, i) => [k, values[i]]));
    };
    const [save, setAside, meta] = await Promise.all([read(SAVE), read(SET_ASIDE), read(META)]);
    return { save, setAside, generation: meta.generation || 0 };
  };
  store.busy = () => store.inFlight.length > 0 || !!store.failed || !!store.waiting;

  return store;
})();
