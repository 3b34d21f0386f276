// index.d.ts through the TypeScript compiler (a development dependency:
// `npm ci` in js/): a strict user's code against the package by its name
// compiles, and every misuse marked in it is an error.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const packageDir = fileURLToPath(new URL('..', import.meta.url));
const tsc = fileURLToPath(new URL('../node_modules/typescript/bin/tsc', import.meta.url));

test('the declarations type a strict user and refuse the misuses', () => {
  assert.ok(existsSync(tsc), 'TypeScript is not installed: run `npm ci` in js/');
  const result = spawnSync(process.execPath, [tsc, '--noEmit', '--strict', '--target', 'es2022',
    '--module', 'nodenext', '--moduleResolution', 'nodenext', 'test/fixtures/types/usage.ts'], {
    cwd: packageDir,
    encoding: 'utf8',
  });
  assert.equal(result.status, 0, result.stdout + result.stderr);
});
