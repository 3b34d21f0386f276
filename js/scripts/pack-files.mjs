// The files that the tarball holds besides the sources, made at prepack and
// removed at postpack (`--clean`), so the repository keeps one copy of each:
//
// - the CommonJS build, for require(): node.cjs, calculator.cjs and
//   sentence.cjs made from the ES modules by commonjs.mjs, and index.d.cts,
//   the declarations for it (TypeScript takes a .d.cts for CommonJS; the
//   text is that of index.d.ts, which reads the same in either);
// - levorant-wasm-base64.js, levorant.wasm as base64 text, which inline.js
//   (the entry `levorant/inline`, for bundlers that do not copy the module
//   file) carries the module in;
// - the licence and the third-party notice, from the repository's root.
//
// Each CommonJS file is then required and must export what its ES module
// does, and inline.js must export what node.js does, so a form the
// conversion got wrong stops the packing.
import assert from 'node:assert/strict';
import { copyFileSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { toCommonJS } from './commonjs.mjs';

const packageDir = new URL('../', import.meta.url);
const repository = new URL('../../', import.meta.url);
const modules = ['calculator.js', 'sentence.js', 'node.js'];
const commonJs = (file) => file.replace(/\.js$/, '.cjs');
const declarations = { from: 'index.d.ts', to: 'index.d.cts' };
const inline = { from: 'levorant.wasm', to: 'levorant-wasm-base64.js', entry: 'inline.js', like: 'node.js' };
const copied = ['LICENSE', 'THIRD_PARTY_NOTICES.txt'];
const made = [...modules.map(commonJs), declarations.to, inline.to, ...copied];

if (process.argv[2] === '--clean') {
  for (const file of made) rmSync(new URL(file, packageDir), { force: true });
  process.exit(0);
}

try {
  for (const file of modules) {
    const { text } = toCommonJS(readFileSync(new URL(file, packageDir), 'utf8'), file);
    writeFileSync(new URL(commonJs(file), packageDir), text);
  }
  const typed = readFileSync(new URL(declarations.from, packageDir), 'utf8');
  writeFileSync(new URL(declarations.to, packageDir),
    `// The declarations of ${declarations.from} for require(), copied when the package is packed.\n${typed}`);
  const base64 = readFileSync(new URL(inline.from, packageDir)).toString('base64');
  writeFileSync(new URL(inline.to, packageDir), [
    `// Made from ${inline.from} by scripts/pack-files.mjs when the package is packed:`,
    `// the WebAssembly module as base64 text, for ${inline.entry}.`,
    `export const wasmBase64 = '${base64}';`,
    '',
  ].join('\n'));
  for (const file of copied) copyFileSync(new URL(file, repository), new URL(file, packageDir));

  const require = createRequire(import.meta.url);
  for (const file of modules) {
    const esm = Object.keys(await import(new URL(file, packageDir))).sort();
    const cjs = Object.keys(require(fileURLToPath(new URL(commonJs(file), packageDir)))).sort();
    assert.deepEqual(cjs, esm, `${commonJs(file)} exports ${cjs.join(', ')}; ${file} exports ${esm.join(', ')}`);
  }
  const inlined = Object.keys(await import(new URL(inline.entry, packageDir))).sort();
  const loaded = Object.keys(await import(new URL(inline.like, packageDir))).sort();
  assert.deepEqual(inlined, loaded, `${inline.entry} exports ${inlined.join(', ')}; ${inline.like} exports ${loaded.join(', ')}`);
} catch (error) {
  console.error(`levorant: cannot make the files of the package: ${error.message}`);
  for (const file of made) rmSync(new URL(file, packageDir), { force: true });
  process.exit(1);
}
