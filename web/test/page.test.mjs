// The built page in a real browser (Debian's Chromium, headless): typed by its
// labels, read through its status, compared with the shared table of cases.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
// The shared table's reader is the package tests' own.
import { readCases } from '../../js/test/cases.mjs';
import { serveFolder } from './static-server.mjs';

const DIST = fileURLToPath(new URL('../dist/', import.meta.url));
const SCREENSHOTS = fileURLToPath(new URL('../../out/web/', import.meta.url));
const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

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
  await page.getByRole('status').filter({ hasText: /^The income taxes/ }).waitFor();
  return page;
}

const statusText = (page) => page.getByRole('status').textContent();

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
        if (shown !== row.sentence) mismatches.push(`cases.tsv:${row.line}: ${JSON.stringify(row.income.slice(0, 40))} showed ${shown}`);
      }
    }
    assert.deepEqual(mismatches, []);
  });

  test('the status follows each key press and each change of filing type', async (t) => {
    const page = await openPage(t);
    const income = page.getByLabel('Yearly income');
    const byText = (type, text) => typeableCases.find((c) => c.filingType === type && c.income === text).sentence;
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
      assert.equal(await statusText(page), byText(1, typed), `after typing up to ${typed}`);
    }
    await income.fill('400000');
    for (const type of [2, 3, 4, 1]) {
      await page.getByLabel('Filing type').selectOption({ label: FILING_TYPE_NAMES[type] });
      assert.equal(await statusText(page), byText(type, '400000'), FILING_TYPE_NAMES[type]);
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

/** The centres of the chart's tick labels on one axis, as [value, pixels]. */
async function ticks(page, axis) {
  const labels = page.locator(axis === 'x' ? '.chart-axis text[text-anchor="middle"]' : '.chart-axis text[text-anchor="end"]');
  const result = [];
  for (const label of await labels.all()) {
    const text = await label.textContent();
    const match = /^\$(\d+(?:\.\d+)?)(K?)$/.exec(text);
    assert.ok(match, `tick label ${text}`);
    const box = await label.boundingBox();
    const centre = axis === 'x' ? box.x + box.width / 2 : box.y + box.height / 2;
    result.push([Number(match[1]) * (match[2] ? 1000 : 1), centre]);
  }
  return result;
}

/** Where a value falls on an axis, read from its first and last tick labels. */
function pixelsOf(axisTicks, value) {
  const [low, high] = [axisTicks[0], axisTicks.at(-1)];
  return low[1] + ((value - low[0]) / (high[0] - low[0])) * (high[1] - low[1]);
}

describe('the chart', () => {
  test('has a text alternative and marks the typed income on the curve', async (t) => {
    const page = await openPage(t);
    await page.getByLabel('Filing type').selectOption({ label: 'Married filing jointly' });
    const chart = page.getByRole('img', { name: /Estimated tax for incomes from \$0 to \$700,000, filing married filing jointly/ });
    await chart.waitFor();

    for (const typed of ['350000', '81050', '81051', '628301', '5000']) {
      await page.getByLabel('Yearly income').fill(typed);
      const [, income, tax] = /of \$([\d.]+) is \$([\d.]+)/.exec(await statusText(page));
      const dot = await page.locator('.chart-marker-dot').boundingBox();
      const x = pixelsOf(await ticks(page, 'x'), Number(income));
      const y = pixelsOf(await ticks(page, 'y'), Number(tax));
      assert.ok(Math.abs(dot.x + dot.width / 2 - x) < 1, `marker at x ${dot.x + dot.width / 2}, income ${income} at ${x}`);
      assert.ok(Math.abs(dot.y + dot.height / 2 - y) < 1, `marker at y ${dot.y + dot.height / 2}, tax ${tax} at ${y}`);
      assert.equal(await page.locator('.chart-marker-label').textContent(), `$${tax}`);
      const summary = await page.locator('#chart-summary').textContent();
      assert.ok(summary.includes(`Your income, $${income}, is marked at a tax of $${tax}.`), summary);
    }

    await page.getByLabel('Yearly income').fill('800000');
    assert.equal(await page.locator('.chart-marker-dot').count(), 0);
    assert.match(await page.locator('.chart-marker-note').textContent(), /off the chart/);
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
        assert.match(await statusText(page), new RegExp(` is \\${top.replace('.', '\\.')} `), `${name}: estimate at ${to}`);
        if (index < rows.length - 1) assert.notEqual(await rateOf(String(Number(to) + 1)), await rateOf(to), `${name}: jump above ${to}`);
      }
    }
  });
});

describe('layout', () => {
  test('at 360 CSS pixels: no horizontal scrolling, everything inside the viewport', async (t) => {
    const page = await openPage(t, { width: 360, height: 780 });
    await page.getByLabel('Yearly income').fill('52000.50');
    await page.locator('details summary').click();
    const overflow = await page.evaluate(() => {
      const root = document.documentElement;
      const outside = [...document.querySelectorAll('body *')]
        .map((element) => ({ element, box: element.getBoundingClientRect() }))
        .filter(({ box }) => box.width > 0 && (box.left < -0.5 || box.right > root.clientWidth + 0.5))
        .map(({ element, box }) => `${element.tagName}#${element.id}.${element.className?.baseVal ?? element.className} ${box.left}..${box.right}`);
      return { scrollWidth: root.scrollWidth, clientWidth: root.clientWidth, outside };
    });
    assert.equal(overflow.clientWidth, 360);
    assert.ok(overflow.scrollWidth <= overflow.clientWidth, `scrollWidth ${overflow.scrollWidth}`);
    assert.deepEqual(overflow.outside, []);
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
