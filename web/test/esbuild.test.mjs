// The npm package in a page bundled by esbuild with its defaults, in headless
// Chromium. esbuild does not copy the file that the package's default entry
// fetches (new URL('./levorant.wasm', import.meta.url)), so an esbuild user
// imports levorant/inline, which carries the module inside it. The package is
// packed and installed as a user gets it; the bundle is one classic script
// (esbuild's default format, an IIFE, which has no top-level await), and the
// page must fetch nothing else.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { chromium } from 'playwright-core';
import { readCases } from '../../js/test/cases.mjs';
import { serveFolder } from './static-server.mjs';

const PACKAGE = fileURLToPath(new URL('../../js/', import.meta.url));
const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

const work = mkdtempSync(join(tmpdir(), 'levorant-esbuild-'));
const project = join(work, 'project');
const dist = join(project, 'dist');
let server;
let browser;

// npm with a cache of its own, so nothing outside this folder is touched.
function npm(args, cwd) {
  const run = spawnSync('npm', [...args, '--cache', join(work, 'npm-cache'), '--no-audit', '--no-fund', '--offline'], {
    cwd,
    encoding: 'utf8',
  });
  assert.equal(run.status, 0, `npm ${args[0]}: ${run.stderr}`);
  return run.stdout;
}

before(async () => {
  const [{ filename }] = JSON.parse(npm(['pack', '--json', '--pack-destination', work], PACKAGE));
  mkdirSync(project);
  writeFileSync(join(project, 'package.json'), `${JSON.stringify({ name: 'levorant-esbuild', private: true })}\n`);
  npm(['install', join(work, filename)], project);
  writeFileSync(join(project, 'main.js'), [
    "import { FilingType, estimate, readEstimate, taxCalculator } from 'levorant/inline';",
    '',
    'globalThis.levorant = { FilingType, estimate, readEstimate, taxCalculator };',
    '',
  ].join('\n'));
  await build({ absWorkingDir: project, entryPoints: ['main.js'], bundle: true, outfile: 'dist/main.js', logLevel: 'silent' });
  writeFileSync(join(dist, 'index.html'),
    '<!doctype html>\n<meta charset="utf-8">\n<link rel="icon" href="data:,">\n<title>levorant/inline</title>\n<script src="main.js"></script>\n');
  server = await serveFolder(dist);
  browser = await chromium.launch({ executablePath: CHROMIUM });
});

after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(work, { recursive: true, force: true });
});

test('an esbuild bundle of levorant/inline gives every row of the shared table, sentence and estimate, from one script', async (t) => {
  assert.deepEqual(readdirSync(dist).sort(), ['index.html', 'main.js'], 'esbuild wrote files besides the bundle');
  const context = await browser.newContext();
  t.after(() => context.close());
  const page = await context.newPage();
  const problems = [];
  const requested = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => problems.push(`console ${message.type()}: ${message.text()}`));
  page.on('request', (request) => requested.push(request.url().slice(server.url.length)));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  await page.goto(server.url);

  // Each income as its UTF-16 code units, so lone surrogates cross over intact.
  const cases = readCases();
  const incomes = cases.map(({ filingType, income }) =>
    [filingType, income === null ? null : Array.from({ length: income.length }, (_, i) => income.charCodeAt(i))]);
  const results = await page.evaluate((rows) => {
    const { FilingType, estimate, readEstimate, taxCalculator } = globalThis.levorant;
    const texts = rows.map(([type, units]) => [type, units === null ? null : units.map((unit) => String.fromCharCode(unit)).join('')]);
    // Each estimate's texts as a sentence, for the rows that have one.
    const estimateSentence = (type, income) => {
      const numbers = estimate(type, income);
      return `The income taxes on a yearly income of $${numbers.incomeText} is $${numbers.taxText} with a ${numbers.rateText} % tax bracket rate.`;
    };
    return {
      sentences: texts.map(([type, income]) => taxCalculator(type, income)),
      estimates: texts.map(([type, income]) => (type >= 1 && type <= 4 && income !== null ? estimateSentence(type, income) : null)),
      estimate: readEstimate(taxCalculator(FilingType.MarriedJointly, '100000')),
      numbers: estimate(FilingType.Single, '324266.15'),
    };
  }, incomes);
  const mismatches = cases.filter(({ sentence }, i) => results.sentences[i] !== sentence).map(({ line }) => `cases.tsv:${line}`);
  assert.deepEqual(mismatches, []);
  const wrongEstimates = cases
    .filter(({ sentence }, i) => results.estimates[i] !== null && results.estimates[i] !== sentence)
    .map(({ line }) => `cases.tsv:${line}`);
  assert.deepEqual(wrongEstimates, []);
  assert.ok(results.estimates.filter((sentence) => sentence !== null).length > 250);
  assert.deepEqual(results.numbers, {
    income: 324266.15625, tax: 113493.15625, ratePercent: 35, bracket: 5,
    incomeText: '324266.16', taxText: '113493.16', rateText: '35.00',
  });
  assert.deepEqual(results.estimate, { incomeText: '100000.00', taxText: '22000.00', rateText: '22.00', income: 100000, tax: 22000, rate: 22 });
  assert.deepEqual(requested, ['', 'main.js']);
  assert.deepEqual(problems, []);
});
