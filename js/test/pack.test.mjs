// The package as a user gets it: `npm pack` makes a tarball that installs
// offline into a fresh CommonJS project and a fresh ES module project, where
// require(), import and the entry that carries the module inline
// (levorant/inline) give the same package, every row of the shared table
// included, and TypeScript finds declarations for each; packing leaves the
// folder as it was; and packing without the built module fails with a
// message that says so.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { readCases } from './cases.mjs';

const packageDir = fileURLToPath(new URL('..', import.meta.url));
const repository = fileURLToPath(new URL('../..', import.meta.url));
const tsc = fileURLToPath(new URL('../node_modules/typescript/bin/tsc', import.meta.url));
const work = mkdtempSync(join(tmpdir(), 'levorant-pack-'));
after(() => rmSync(work, { recursive: true, force: true }));

// npm with a cache of its own, so nothing outside this folder is touched.
function npm(args, cwd) {
  return spawnSync('npm', [...args, '--cache', join(work, 'npm-cache'), '--no-audit', '--no-fund', '--offline'], {
    cwd,
    encoding: 'utf8',
  });
}

let tarball;
let packedFiles;
before(() => {
  const packed = npm(['pack', '--json', '--pack-destination', work], packageDir);
  assert.equal(packed.status, 0, packed.stderr);
  const [{ filename, files }] = JSON.parse(packed.stdout);
  tarball = join(work, filename);
  packedFiles = files.map(({ path }) => path).sort();
});

// A fresh project, as `npm init` makes one (with "type": "module" for the ES
// module one), with the tarball installed and the fixture's script in it.
function project(name, type) {
  const dir = join(work, name);
  mkdirSync(dir);
  const fixture = join(packageDir, 'test', 'fixtures', name);
  if (existsSync(fixture)) cpSync(fixture, dir, { recursive: true });
  writeFileSync(join(dir, 'package.json'), `${JSON.stringify({ name: `levorant-${name}`, private: true, ...type }, null, 2)}\n`);
  const installed = npm(['install', tarball], dir);
  assert.equal(installed.status, 0, installed.stderr);
  const manifest = JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8'));
  assert.match(manifest.dependencies.levorant, /levorant-1\.0\.0\.tgz$/);
  return dir;
}

test('the tarball holds the package, its CommonJS build, its read-me and the licence texts', () => {
  assert.deepEqual(packedFiles, [
    'LICENSE', 'README.md', 'THIRD_PARTY_NOTICES.txt', 'browser.js', 'calculator.cjs', 'calculator.js',
    'index.d.cts', 'index.d.ts', 'inline.js', 'levorant-wasm-base64.js', 'levorant.wasm', 'node.cjs', 'node.js',
    'package.json', 'sentence.cjs', 'sentence.js',
  ]);
  const manifest = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
  assert.equal(manifest.license, 'MIT');
  // What packing made is gone from the folder again: the sources stay the one copy.
  for (const made of ['node.cjs', 'calculator.cjs', 'sentence.cjs', 'index.d.cts', 'levorant-wasm-base64.js', 'LICENSE',
    'THIRD_PARTY_NOTICES.txt']) {
    assert.ok(!existsSync(join(packageDir, made)), `${made} is left in js/ after packing`);
  }
});

test('require() in a CommonJS project, import in an ES module project and levorant/inline give the same package', () => {
  const cases = readCases();
  const input = JSON.stringify(cases.map(({ filingType, income }) => [filingType, income]));
  const expected = {
    sentences: cases.map(({ sentence }) => sentence),
    estimate: { incomeText: '100000.00', taxText: '22000.00', rateText: '22.00', income: 100000, tax: 22000, rate: 22 },
    numbers: {
      income: 324266.15625, tax: 113493.15625, ratePercent: 35, bracket: 5,
      incomeText: '324266.16', taxText: '113493.16', rateText: '35.00',
    },
    noIncome: null,
    errors: [
      'TypeError: filingType must be a number, an integer such as FilingType.Single (1); got the string "1"',
      'RangeError: filingType must be an integer from -2147483648 to 2147483647 (the filing types are 1 to 4); got 1.5',
      'TypeError: income must be a string (or a number, null or undefined); got the boolean true',
      'TypeError: sentence must be a string, a sentence of taxCalculator; got number',
      'RangeError: filingType must be one of the filing types 1 to 4 (FilingType); got 5',
    ],
  };
  for (const [name, type, entries] of [['commonjs-project', {}, ['levorant']],
    ['esm-project', { type: 'module' }, ['levorant', 'levorant/inline']]]) {
    const dir = project(name, type);
    for (const entry of entries) {
      const run = spawnSync(process.execPath, ['estimate.js', entry], { cwd: dir, input, encoding: 'utf8' });
      assert.equal(run.status, 0, `${name}, ${entry}: ${run.stderr}`);
      assert.equal(run.stderr, '', `${name}, ${entry} writes to standard error`);
      assert.deepEqual(JSON.parse(run.stdout), expected, `${name}, ${entry}`);
    }
    // The licence texts installed with the package are the repository's.
    for (const file of ['LICENSE', 'THIRD_PARTY_NOTICES.txt']) {
      assert.equal(readFileSync(join(dir, 'node_modules', 'levorant', file), 'utf8'),
        readFileSync(join(repository, file), 'utf8'), `${name}: ${file}`);
    }
  }
});

test('TypeScript finds the declarations for require(), for import and for levorant/inline in the installed package', () => {
  assert.ok(existsSync(tsc), 'TypeScript is not installed: run `npm ci` in js/');
  const dir = project('typescript-project', {});
  // The same code, as a CommonJS (.cts) and as an ES module (.mts) file: every
  // use it marks as an error must be one under either declaration file.
  const usage = readFileSync(join(packageDir, 'test', 'fixtures', 'types', 'usage.ts'), 'utf8');
  writeFileSync(join(dir, 'usage.cts'), usage);
  writeFileSync(join(dir, 'usage.mts'), usage);
  // levorant/inline is an ES module, for import only.
  writeFileSync(join(dir, 'inline.mts'), usage.replace("from 'levorant';", "from 'levorant/inline';"));
  const result = spawnSync(process.execPath, [tsc, '--noEmit', '--strict', '--target', 'es2022',
    '--module', 'nodenext', '--moduleResolution', 'nodenext', '--explainFiles', 'usage.cts', 'usage.mts',
    'inline.mts'], {
    cwd: dir,
    encoding: 'utf8',
  });
  assert.equal(result.status, 0, result.stdout + result.stderr);
  const explained = result.stdout.replaceAll('\\', '/');
  assert.match(explained, /node_modules\/levorant\/index\.d\.cts\n\s+Imported via 'levorant' from file 'usage\.cts'/);
  assert.match(explained, /node_modules\/levorant\/index\.d\.ts\n\s+Imported via 'levorant' from file 'usage\.mts'/);
  assert.match(explained, /node_modules\/levorant\/index\.d\.ts\n(\s+Imported via .*\n)*\s+Imported via 'levorant\/inline' from file 'inline\.mts'/);
});

test('npm pack without the built module fails and says how to build it', () => {
  const copy = join(work, 'unbuilt');
  for (const file of ['package.json', 'index.d.ts', 'calculator.js', 'sentence.js', 'node.js', 'browser.js', 'inline.js',
    'scripts']) {
    cpSync(join(packageDir, file), join(copy, file), { recursive: true });
  }
  const packed = npm(['pack', '--pack-destination', work], copy);
  assert.notEqual(packed.status, 0);
  assert.match(packed.stderr, /levorant\.wasm is missing or not a WebAssembly module/);
  assert.match(packed.stderr, /cmake --workflow --preset wasm/);
});
