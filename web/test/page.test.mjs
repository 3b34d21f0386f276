// The built page in a real browser (Debian's Chromium, headless): typed by its
// labels, read through its status, compared with the shared table of cases.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
// The shared table's reader is the package tests' own.
import { readCases } from '../../js/test/cases.mjs';
import { serveFolder } from './static-server.mjs';

const DIST = fileURLToPath(new URL('../dist/', import.meta.url));
const SCREENSHOTS = fileURLToPath(new URL('../../out/web/', import.meta.url));
const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

// The status while the field is empty or holds blanks only.
const PROMPT = 'Type a yearly income to see its estimate.';
const isBlank = (text) => /^\s*$/.test(text);

const FILING_TYPE_NAMES = {
  1: 'Single',
  2: 'Married filing jointly',
  3: 'Married filing separately',
  4: 'Head of household',
};

// Rows a person can type: a known filing type, a text (not a null pointer),
// no line break (a one-line field drops it) and no lone surrogate.
const typeableCases = readCases().filter(
  ({ filingType, income }) =>
    filingType in FILING_TYPE_NAMES && income !== null && !/[\n\r]/.test(income) && !/\p{Surrogate}/u.test(income),
);

let server;
let browser;

before(async () => {
  assert.ok(existsSync(`${DIST}index.html`), 'build the page first: npm run build');
  mkdirSync(SCREENSHOTS, { recursive: true });
  server = await serveFolder(DIST);
  browser = await chromium.launch({ executablePath: CHROMIUM });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

/**
 * Opens the page at the given viewport size. Any request that leaves the
 * local server, and any error on the page, fails the test at its end.
 */
async function openPage(t, viewport = { width: 1280, height: 900 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(`console ${message.type()}: ${message.text()}`);
  });
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(server.url)) return route.continue();
    problems.push(`request off the page's server: ${url}`);
    return route.abort();
  });
  t.after(async () => {
    await context.close();
    assert.deepEqual(problems, []);
  });
  await page.goto(server.url);
  await page.getByRole('status').filter({ hasText: PROMPT }).waitFor();
  return page;
}

const statusText = (page) => page.getByRole('status').textContent();
const sentenceOf = (type, text) => typeableCases.find((c) => c.filingType === type && c.income === text).sentence;

describe('the estimate as a person types', () => {
  test('every typeable row of the shared table, each filing type chosen by name', async (t) => {
    const page = await openPage(t);
    const filingType = page.getByLabel('Filing type');
    const income = page.getByLabel('Yearly income');
    assert.equal(await income.getAttribute('inputmode'), 'decimal');
    assert.ok(typeableCases.length > 250, `only ${typeableCases.length} rows can be typed`);
    const mismatches = [];
    for (const [type, name] of Object.entries(FILING_TYPE_NAMES)) {
      await filingType.selectOption({ label: name });
      for (const row of typeableCases.filter((c) => c.filingType === Number(type))) {
        await income.fill(row.income);
        const shown = await statusText(page);
        const expected = isBlank(row.income) ? PROMPT : row.sentence;
        if (shown !== expected) mismatches.push(`cases.tsv:${row.line}: ${JSON.stringify(row.income.slice(0, 40))} showed ${shown}`);
      }
    }
    assert.deepEqual(mismatches, []);
  });

  test('the status follows each key press and each change of filing type', async (t) => {
    const page = await openPage(t);
    const income = page.getByLabel('Yearly income');
    await page.getByLabel('Filing type').selectOption({ label: 'Single' });
    const steps = [
      ['-', () => income.press('-')],
      ['-5000', () => income.pressSequentially('5000')],
      ['9950', async () => { await income.press('ControlOrMeta+a'); await income.pressSequentially('9950'); }],
      ['9950.5', () => income.pressSequentially('.5')],
      ['9950', async () => { await income.press('Backspace'); await income.press('Backspace'); }],
    ];
    for (const [typed, keys] of steps) {
      await keys();
      assert.equal(await income.inputValue(), typed);
      assert.equal(await statusText(page), sentenceOf(1, typed), `after typing up to ${typed}`);
    }
    await income.fill('400000');
    for (const type of [2, 3, 4, 1]) {
      await page.getByLabel('Filing type').selectOption({ label: FILING_TYPE_NAMES[type] });
      assert.equal(await statusText(page), sentenceOf(type, '400000'), FILING_TYPE_NAMES[type]);
    }
  });
});

test('a page whose WebAssembly module cannot be fetched says so in its status', async (t) => {
  const context = await browser.newContext();
  t.after(() => context.close());
  await context.route('**/*.wasm', (route) => route.fulfill({ status: 404 }));
  const page = await context.newPage();
  await page.goto(server.url);
  const status = page.getByRole('status');
  await status.filter({ hasText: 'could not be loaded' }).waitFor();
  assert.match(await status.textContent(), /^The estimate could not be loaded \(.*404.*\)\. Reload the page to try again\.$/);
});

describe('an empty field', () => {
  test('shows a prompt before anything is typed and for blanks only; any other text gets the sentence', async (t) => {
    const page = await openPage(t);
    const income = page.getByLabel('Yearly income');
    const summary = page.locator('#chart-summary');
    assert.equal(await statusText(page), PROMPT, 'before anything is typed');
    assert.equal(await page.locator('.chart-marker').count(), 0);
    for (const [type, typed, expected] of [
      [1, 'abc', sentenceOf(1, 'abc')],
      [1, '   ', PROMPT],
      [1, '50,000', sentenceOf(1, '50,000')],
      [1, ' \t\u00a0\u3000', PROMPT],
      [3, '-0', sentenceOf(3, '-0')],
      [3, '', PROMPT],
    ]) {
      await page.getByLabel('Filing type').selectOption({ label: FILING_TYPE_NAMES[type] });
      await income.fill(typed);
      assert.equal(await statusText(page), expected, JSON.stringify(typed));
      const marked = expected !== PROMPT;
      assert.equal(await page.locator('.chart-marker-dot').count(), marked ? 1 : 0, JSON.stringify(typed));
      assert.equal((await summary.textContent()).includes('Your income'), marked, JSON.stringify(typed));
    }
  });
});

describe('without the WebAssembly module', () => {
  const WEB = fileURLToPath(new URL('../', import.meta.url));
  const PACKAGE = fileURLToPath(new URL('../../js/', import.meta.url));
  const vite = (folder, ...args) =>
    spawnSync(process.execPath, [join(WEB, 'node_modules/vite/bin/vite.js'), ...args], { cwd: folder, encoding: 'utf8', timeout: 30000 });

  test('building or serving the page stops at once and says how to build it', (t) => {
    // The page and the package copied side by side, the package without its
    // module, so the real one stays in place for the other tests.
    const root = mkdtempSync(join(tmpdir(), 'levorant-web-'));
    t.after(() => rmSync(root, { recursive: true, force: true }));
    const web = join(root, 'web');
    for (const name of ['index.html', 'package.json', 'vite.config.js', 'src']) cpSync(join(WEB, name), join(web, name), { recursive: true });
    mkdirSync(join(root, 'js'));
    for (const entry of readdirSync(PACKAGE, { withFileTypes: true })) {
      if (entry.isFile() && entry.name !== 'levorant.wasm') cpSync(join(PACKAGE, entry.name), join(root, 'js', entry.name));
    }
    mkdirSync(join(web, 'node_modules'));
    for (const name of readdirSync(join(WEB, 'node_modules'))) {
      if (name !== 'levorant' && name !== '.vite') symlinkSync(join(WEB, 'node_modules', name), join(web, 'node_modules', name));
    }
    symlinkSync('../../js', join(web, 'node_modules', 'levorant'));

    const missing = join(root, 'js', 'levorant.wasm');
    for (const [what, args] of [['build', ['build']], ['dev server', ['--port', '0']]]) {
      const run = vite(web, ...args);
      assert.equal(run.signal, null, `${what}: still running after 30 s`);
      assert.notEqual(run.status, 0, `${what}: exit status`);
      const output = run.stdout + run.stderr;
      assert.ok(output.includes(`The WebAssembly module ${missing} has not been built.`), `${what}: ${output}`);
      assert.ok(output.includes('cmake --workflow --preset wasm'), `${what}: ${output}`);
    }
    assert.equal(existsSync(join(web, 'dist')), false, 'the build made a page');

    // With the module in place the same copy builds.
    cpSync(join(PACKAGE, 'levorant.wasm'), missing);
    const run = vite(web, 'build');
    assert.equal(run.status, 0, run.stdout + run.stderr);
    assert.ok(readdirSync(join(web, 'dist/assets')).some((name) => name.endsWith('.wasm')));
  });
});

describe('keyboard alone', () => {
  test('Tab to the filing type, change it with the arrow keys, Tab to the income and type', async (t) => {
    const page = await openPage(t);
    const focused = () => page.evaluate(() => document.activeElement?.id);
    const outline = () => page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);

    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'filing-type');
    assert.notEqual(await outline(), 'none', 'the focused select shows its focus');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.getByLabel('Filing type').inputValue(), '2');

    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'income');
    assert.notEqual(await outline(), 'none', 'the focused input shows its focus');
    await page.keyboard.type('100000');
    const expected = typeableCases.find((c) => c.filingType === 2 && c.income === '100000');
    assert.equal(await statusText(page), expected.sentence);

    // The table under the chart opens from the keyboard too.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'SUMMARY');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('details').getAttribute('open'), '');
  });
});

/**
 * Sets the window's size and waits until the chart is drawn at its frame's
 * new width: the page redraws it from a ResizeObserver, after the resize, so
 * until then its labels may be the old ones, and leave the page as they are read.
 */
async function resizeChart(page, width) {
  await page.setViewportSize({ width, height: 900 });
  await page.waitForFunction(() => {
    const chart = document.getElementById('chart');
    return Number(chart.getAttribute('width')) === document.getElementById('chart-frame').clientWidth;
  });
}

/** The centres of the chart's tick labels on one axis, as [value, pixels]. */
async function ticks(page, axis) {
  const labels = page.locator(axis === 'x' ? '.chart-axis text[text-anchor="middle"]' : '.chart-axis text[text-anchor="end"]');
  const result = [];
  for (const label of await labels.all()) {
    const text = await label.textContent();
    const match = /^\$(\d+(?:\.\d+)?)(?:([KMBT])|E(\d+))?$/.exec(text);
    assert.ok(match, `tick label ${text}`);
    const box = await label.boundingBox();
    const centre = axis === 'x' ? box.x + box.width / 2 : box.y + box.height / 2;
    const scale = match[2] ? { K: 1e3, M: 1e6, B: 1e9, T: 1e12 }[match[2]] : 10 ** Number(match[3] ?? 0);
    result.push([Number(match[1]) * scale, centre]);
  }
  return result;
}

/** Where a value falls on an axis, read from its first and last tick labels. */
function pixelsOf(axisTicks, value) {
  const [low, high] = [axisTicks[0], axisTicks.at(-1)];
  return low[1] + ((value - low[0]) / (high[0] - low[0])) * (high[1] - low[1]);
}

/** The income at a pixel of the x axis, read from its first and last tick labels. */
function incomeOf(axisTicks, pixels) {
  const [low, high] = [axisTicks[0], axisTicks.at(-1)];
  return low[0] + ((pixels - low[1]) / (high[1] - low[1])) * (high[0] - low[0]);
}

/** "22800.00" as the page groups it: "22,800.00". */
const grouped = (amount) => amount.replace(/\B(?=(\d{3})+(?!\d))/g, ',');

/**
 * Checks that the marker sits inside the plot where the axes put the
 * status's income and tax, and that its label and the summary give them.
 */
async function assertMarked(page, what) {
  const [, income, tax] = /of \$([\d.]+) is \$([\d.]+)/.exec(await statusText(page));
  const dot = await page.locator('.chart-marker-dot').boundingBox();
  assert.ok(dot, `${what}: no marker`);
  const [dotX, dotY] = [dot.x + dot.width / 2, dot.y + dot.height / 2];
  const plot = await page.locator('.chart-baseline').boundingBox();
  const svg = await page.locator('#chart').boundingBox();
  assert.ok(dotX >= plot.x - 0.5 && dotX <= plot.x + plot.width + 0.5, `${what}: marker at x ${dotX}, plot ${plot.x}..${plot.x + plot.width}`);
  assert.ok(dotY >= svg.y && dotY <= plot.y + 0.5, `${what}: marker at y ${dotY}, plot ${svg.y}..${plot.y}`);
  const x = pixelsOf(await ticks(page, 'x'), Number(income));
  const y = pixelsOf(await ticks(page, 'y'), Number(tax));
  assert.ok(Math.abs(dotX - x) < 1, `${what}: marker at x ${dotX}, income ${income} at ${x}`);
  assert.ok(Math.abs(dotY - y) < 1, `${what}: marker at y ${dotY}, tax ${tax} at ${y}`);
  const label = await page.locator('.chart-marker-label').textContent();
  if (tax.length < 15) assert.equal(label, `$${grouped(tax)}`, what);
  const summary = await page.locator('#chart-summary').textContent();
  assert.ok(summary.includes(`Your income, $${grouped(income)}, is marked at a tax of $${grouped(tax)}.`), `${what}: ${summary}`);
  return { income: Number(income), tax: Number(tax) };
}

/** The table under the chart: [from, to] whole dollars of each rate. */
async function tableIncomes(page) {
  const cells = await page.locator('#chart-table tr td:first-child').allTextContents();
  return cells.map((text) => text.split(' to ').map((amount) => Number(amount.replace(/[$,]/g, ''))));
}

describe('the chart', () => {
  test('has a text alternative and marks the typed income on the curve', async (t) => {
    const page = await openPage(t);
    await page.getByLabel('Filing type').selectOption({ label: 'Married filing jointly' });
    const chart = page.getByRole('img', { name: /^Estimated tax for a married couple filing jointly, on incomes from \$0 to \$700,000 / });
    await chart.waitFor();
    for (const typed of ['350000', '81050', '81051', '628301', '5000', '700000']) {
      await page.getByLabel('Yearly income').fill(typed);
      await assertMarked(page, typed);
    }
  });

  test('grows to hold an income above $700,000, under each filing type, with the same jumps', async (t) => {
    const page = await openPage(t);
    const income = page.getByLabel('Yearly income');
    for (const [type, name] of Object.entries(FILING_TYPE_NAMES)) {
      await page.getByLabel('Filing type').selectOption({ label: name });
      await income.fill('');
      const usual = await tableIncomes(page);
      assert.equal(usual.at(-1)[1], 700000);
      for (const typed of ['700000.01', '700001', '1000000', '2500000.75', '123456789012', '9.5e15', '1e20', '3.4e38']) {
        await income.fill(typed);
        const what = `${name}, ${typed}`;
        const marked = await assertMarked(page, what);
        const caption = await page.locator('#chart-caption').textContent();
        const top = Number(/ to \$([\d,]+)$/.exec(caption)[1].replace(/,/g, ''));
        assert.ok(top >= marked.income, `${what}: the chart ends at ${top}`);
        // The jumps, found again over the wider range, are the same dollars.
        const incomes = await tableIncomes(page);
        assert.deepEqual(incomes.slice(0, -1), usual.slice(0, -1), what);
        assert.deepEqual(incomes.at(-1), [usual.at(-1)[0], top], what);
      }
    }
  });

  test('writes each rate over its own piece, the top rate at every width from a phone up', async (t) => {
    const page = await openPage(t);
    const problems = [];
    // 390 px, a phone's width, among them.
    for (let width = 310; width <= 1290; width += 40) {
      await resizeChart(page, width);
      for (const [type, name] of Object.entries(FILING_TYPE_NAMES)) {
        await page.getByLabel('Filing type').selectOption({ label: name });
        const where = `${width} px, ${name}`;
        const rows = await page.locator('#chart-table tr').evaluateAll((trs) => trs.map((tr) => tr.cells[1].textContent));
        const incomes = await tableIncomes(page);
        const axis = await ticks(page, 'x');
        const svg = await page.locator('#chart').boundingBox();
        const boxes = [];
        for (const label of await page.locator('.chart-rates text').all()) {
          const [rate, box] = [await label.textContent(), await label.boundingBox()];
          boxes.push(box);
          if (box.x < svg.x || box.x + box.width > svg.x + svg.width || box.y < svg.y) problems.push(`${where}: ${rate} leaves the chart`);
          // The income under the label's right end is one of its rate (to a pixel).
          const income = incomeOf(axis, box.x + box.width);
          const dollar = incomeOf(axis, box.x + box.width + 1) - income;
          const under = incomes.findIndex(([from, to]) => income >= from - dollar && income <= to + dollar);
          if (rows[under] !== rate) problems.push(`${where}: ${rate} ends over ${income.toFixed(0)}, rated ${rows[under]}`);
        }
        for (const [i, a] of boxes.entries()) {
          for (const b of boxes.slice(i + 1)) {
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height) problems.push(`${where}: two rates overlap`);
          }
        }
        const shown = await page.locator('.chart-rates text').allTextContents();
        if (!shown.includes(rows.at(-1))) problems.push(`${where}: the top rate, ${rows.at(-1)}, is not written (${shown.join(' ')})`);
      }
    }
    assert.deepEqual(problems, []);
  });

  test('an income with no place on it gets a note instead of a marker', async (t) => {
    const page = await openPage(t);
    for (const [typed, shown, note] of [
      ['1e39', '$inf', 'An infinite income has no place on the chart.'],
      ['-1e39', '$-inf', 'An infinite income has no place on the chart.'],
      ['-5000', '$-5000.00', 'Your income is below $0, where the chart starts.'],
    ]) {
      await page.getByLabel('Yearly income').fill(typed);
      assert.ok((await statusText(page)).startsWith(`The income taxes on a yearly income of ${shown} is `), typed);
      assert.equal(await page.locator('.chart-marker-dot').count(), 0, typed);
      assert.equal(await page.locator('.chart-marker-note').textContent(), note, typed);
      assert.ok((await page.locator('#chart-summary').textContent()).endsWith(` ${note}`), typed);
      assert.match(await page.locator('#chart-caption').textContent(), /from \$0 to \$700,000$/, typed);
    }
  });

  test('each jump of the chart is where the library changes rate, to the dollar', async (t) => {
    const page = await openPage(t);
    const rateOf = async (text) => {
      await page.getByLabel('Yearly income').fill(text);
      return /with a ([\d.]+) % tax bracket rate/.exec(await statusText(page))[1];
    };
    for (const name of Object.values(FILING_TYPE_NAMES)) {
      await page.getByLabel('Filing type').selectOption({ label: name });
      const rows = await page.locator('#chart-table tr').evaluateAll((trs) =>
        trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)),
      );
      assert.equal(rows.length, 7, `${name}: seven rates up to $700,000`);
      for (const [index, [incomes, rate, top]] of rows.entries()) {
        const [from, to] = incomes.split(' to ').map((amount) => amount.replace(/[$,]/g, ''));
        assert.equal(`${await rateOf(from)}`, rate.replace('%', '') + '.00', `${name}: rate from ${from}`);
        assert.equal(`${await rateOf(to)}`, rate.replace('%', '') + '.00', `${name}: rate at ${to}`);
        assert.match(await statusText(page), new RegExp(` is \\${top.replace(/,/g, '').replace('.', '\\.')} `), `${name}: estimate at ${to}`);
        if (index < rows.length - 1) assert.notEqual(await rateOf(String(Number(to) + 1)), await rateOf(to), `${name}: jump above ${to}`);
      }
    }
  });
});

describe('wording', () => {
  test('the caption says whose estimate the chart shows in plain words', async (t) => {
    const page = await openPage(t);
    const whose = {
      1: 'a single filer',
      2: 'a married couple filing jointly',
      3: 'a married person filing separately',
      4: 'a head of household',
    };
    for (const [type, name] of Object.entries(FILING_TYPE_NAMES)) {
      await page.getByLabel('Filing type').selectOption({ label: name });
      assert.equal(
        await page.locator('#chart-caption').textContent(),
        `Estimated tax for ${whose[type]}, on incomes from $0 to $700,000`,
      );
    }
  });

  test('the rate stays on one line with its % sign at every width', async (t) => {
    const page = await openPage(t, { width: 800, height: 900 });
    await page.getByLabel('Yearly income').fill('95000');
    const split = [];
    for (let width = 300; width <= 800; width += 3) {
      await page.setViewportSize({ width, height: 900 });
      // The lines that the rate's characters fall on, found with a Range over the status's text.
      const lines = await page.getByRole('status').evaluate((status) => {
        const at = status.textContent.search(/\d+\.\d\d %/);
        const end = status.textContent.indexOf('%', at) + 1;
        const walker = document.createTreeWalker(status, NodeFilter.SHOW_TEXT);
        const range = document.createRange();
        for (let offset = 0, node = walker.nextNode(); node; offset += node.length, node = walker.nextNode()) {
          if (at >= offset && at < offset + node.length) range.setStart(node, at - offset);
          if (end > offset && end <= offset + node.length) range.setEnd(node, end - offset);
        }
        return new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
      });
      if (lines !== 1) split.push(width);
    }
    assert.deepEqual(split, [], 'widths where the rate and its % sign are on different lines');
  });

  test("the page's own figures group their digits; the sentence stays the library's", async (t) => {
    const page = await openPage(t);
    await page.locator('details summary').click();
    for (const typed of ['95000', '2500000.75', '52000.5']) {
      await page.getByLabel('Yearly income').fill(typed);
      assert.match(await statusText(page), /^The income taxes on a yearly income of \$\d{5,}\.\d\d is /, typed);
      const own = [
        await page.locator('#chart-caption').textContent(),
        await page.locator('#chart-summary').textContent(),
        await page.locator('.chart-marker-label').textContent(),
        ...(await page.locator('#chart-table td').allTextContents()),
      ];
      const figures = own.flatMap((text) => text.match(/\$[-\d,.]*\d/g) ?? []);
      assert.ok(figures.length > 20, `${typed}: ${figures.length} figures`);
      const ungrouped = figures.filter((figure) => !/^\$-?\d{1,3}(?:,\d{3})*(?:\.\d\d)?$/.test(figure));
      assert.deepEqual(ungrouped, [], typed);
    }
  });
});

describe('layout', () => {
  test('at 360 CSS pixels: no horizontal scrolling, everything inside the viewport', async (t) => {
    const page = await openPage(t, { width: 360, height: 780 });
    await page.locator('details summary').click();
    // The largest finite income the library reads makes the page's longest figures.
    for (const typed of ['3.4e38', '52000.50']) {
      await page.getByLabel('Yearly income').fill(typed);
      const overflow = await page.evaluate(() => {
        const root = document.documentElement;
        const outside = [...document.querySelectorAll('body *')]
          .map((element) => ({ element, box: element.getBoundingClientRect() }))
          .filter(({ box }) => box.width > 0 && (box.left < -0.5 || box.right > root.clientWidth + 0.5))
          .map(({ element, box }) => `${element.tagName}#${element.id}.${element.className?.baseVal ?? element.className} ${box.left}..${box.right}`);
        return { scrollWidth: root.scrollWidth, clientWidth: root.clientWidth, outside };
      });
      assert.equal(overflow.clientWidth, 360);
      assert.ok(overflow.scrollWidth <= overflow.clientWidth, `${typed}: scrollWidth ${overflow.scrollWidth}`);
      assert.deepEqual(overflow.outside, [], typed);
    }
    const select = await page.getByLabel('Filing type').boundingBox();
    const input = await page.getByLabel('Yearly income').boundingBox();
    assert.ok(select.height >= 44 && input.height >= 44, 'touch targets at least 44 pixels high');
    await page.screenshot({ path: `${SCREENSHOTS}phone.png`, fullPage: true });
  });

  test('on a desktop: the form above the chart, screenshots for the record', async (t) => {
    const page = await openPage(t, { width: 1280, height: 900 });
    await page.getByLabel('Filing type').selectOption({ label: 'Single' });
    await page.getByLabel('Yearly income').fill('95000');
    const chart = await page.locator('#chart').boundingBox();
    assert.ok(chart.width > 600, `chart ${chart.width} pixels wide`);
    await page.screenshot({ path: `${SCREENSHOTS}desktop.png`, fullPage: true });

    // The README's picture: the same page at a smaller width.
    await page.setViewportSize({ width: 760, height: 900 });
    await page.locator('main').screenshot({ path: `${SCREENSHOTS}web-page.png` });
  });
});
