// The package as a user gets it: `npm pack` makes a tarball that installs
// into a fresh project with no registry and works there from Node; and
// packing without the built module fails with a message that says so.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const packageDir = fileURLToPath(new URL('..', import.meta.url));
const work = mkdtempSync(join(tmpdir(), 'levorant-pack-'));
after(() => rmSync(work, { recursive: true, force: true }));

// npm with a cache of its own, so nothing outside this folder is touched.
function npm(args, cwd) {
  return spawnSync('npm', [...args, '--cache', join(work, 'npm-cache'), '--no-audit', '--no-fund', '--offline'], {
    cwd,
    encoding: 'utf8',
  });
}

test('npm pack gives a tarball that installs offline into a fresh project and works there', () => {
  const packed = npm(['pack', '--json', '--pack-destination', work], packageDir);
  assert.equal(packed.status, 0, packed.stderr);
  const [{ filename, files }] = JSON.parse(packed.stdout);
  assert.deepEqual(files.map(({ path }) => path).sort(), [
    'browser.js', 'calculator.js', 'index.d.ts', 'levorant.wasm', 'node.js', 'package.json',
  ]);

  const project = join(work, 'project');
  cpSync(join(packageDir, 'test', 'fixtures', 'project'), project, { recursive: true });
  // A fresh project's manifest, as `npm init` makes one; the install below
  // adds the dependency and writes the lock file.
  writeFileSync(join(project, 'package.json'),
    `${JSON.stringify({ name: 'levorant-pack-test', private: true, type: 'module' }, null, 2)}\n`);
  const installed = npm(['install', join(work, filename)], project);
  assert.equal(installed.status, 0, installed.stderr);
  const manifest = JSON.parse(readFileSync(join(project, 'package.json'), 'utf8'));
  assert.match(manifest.dependencies.levorant, /levorant-1\.0\.0\.tgz$/);

  const output = execFileSync(process.execPath, ['estimate.mjs'], { cwd: project, encoding: 'utf8' });
  assert.equal(output, [
    'The income taxes on a yearly income of $100000.00 is $22000.00 with a 22.00 % tax bracket rate.',
    'The filing type 7 is not one of 1 (single), 2 (married filing jointly), 3 (married filing separately) or 4 (head of household).',
    'No yearly income was given.',
    'TypeError',
    '',
  ].join('\n'));
});

test('npm pack without the built module fails and says how to build it', () => {
  const copy = join(work, 'unbuilt');
  for (const file of ['package.json', 'index.d.ts', 'calculator.js', 'node.js', 'browser.js', 'scripts']) {
    cpSync(join(packageDir, file), join(copy, file), { recursive: true });
  }
  const packed = npm(['pack', '--pack-destination', work], copy);
  assert.notEqual(packed.status, 0);
  assert.match(packed.stderr, /levorant\.wasm is missing or not a WebAssembly module/);
  assert.match(packed.stderr, /cmake --workflow --preset wasm/);
});
