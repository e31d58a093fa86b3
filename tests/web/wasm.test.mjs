// The engine's wasm uses WebAssembly's own exceptions: it declares exception tags of its own (the tag
// section), and no call that may throw goes out to JavaScript and back through an invoke_ wrapper, as
// exceptions emulated in JavaScript do (larger and slower).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { SITE } from "./harness.mjs";

// The ids of a wasm binary's sections, in order.
function sectionIds(bytes) {
  assert.equal(bytes.readUInt32LE(0), 0x6d736100, "a wasm binary");
  const ids = [];
  for (let at = 8; at < bytes.length;) {
    const id = bytes[at++];
    let size = 0;
    for (let shift = 0, b = 0x80; b & 0x80; shift += 7) {
      b = bytes[at++];
      size += (b & 0x7f) * 2 ** shift;
    }
    ids.push(id);
    at += size;
  }
  return ids;
}

test("the engine throws and catches inside the wasm, with no JavaScript wrapper around its calls", () => {
  const name = readdirSync(SITE).find((n) => /^hazine-web\.[0-9a-f]{16}\.wasm$/.test(n));
  assert.ok(name, "the engine's wasm is built");
  const bytes = readFileSync(path.join(SITE, name));
  const TAG_SECTION = 13;
  assert.ok(sectionIds(bytes).includes(TAG_SECTION), "the wasm declares its exception tags");
  const imports = WebAssembly.Module.imports(new WebAssembly.Module(bytes)).map((i) => i.name);
  assert.ok(imports.length > 10, `the engine's imports are read (${imports.length})`);
  assert.deepEqual(imports.filter((n) => /^invoke_|^__cxa_find_matching_catch|^__resumeException/.test(n)), []);
});
