// The browser loader (browser.js, the package's default export condition)
// under Node with fetch stood in for: it fetches levorant.wasm from beside
// itself, compiles it while streaming when the server says application/wasm,
// from the whole body otherwise, and fails clearly when the fetch fails.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { afterEach, test } from 'node:test';

const bytes = await readFile(new URL('../levorant.wasm', import.meta.url));
const moduleUrl = new URL('../levorant.wasm', import.meta.url).href;
const realFetch = globalThis.fetch;
afterEach(() => {
  globalThis.fetch = realFetch;
});

// Each import gets a fresh copy of the loader, so each one fetches again.
let copies = 0;
async function loadWith(response) {
  const requested = [];
  globalThis.fetch = async (url) => {
    requested.push(String(url));
    return response();
  };
  const loader = await import(`../browser.js?copy=${++copies}`);
  return { loader, requested };
}

const sentence = 'The income taxes on a yearly income of $100000.00 is $22000.00 with a 22.00 % tax bracket rate.';

for (const type of ['application/wasm', 'application/octet-stream']) {
  test(`served as ${type}`, async () => {
    const { loader, requested } = await loadWith(() => new Response(bytes, { headers: { 'Content-Type': type } }));
    assert.deepEqual(requested, [moduleUrl]);
    assert.equal(loader.taxCalculator(loader.FilingType.MarriedJointly, '100000'), sentence);
    assert.equal(loader.taxCalculator(1, '100.125'),
      'The income taxes on a yearly income of $100.12 is $10.01 with a 10.00 % tax bracket rate.');
    assert.deepEqual(loader.estimate(1, '100.125'), {
      income: 100.125, tax: Math.fround(Math.fround(0.1) * 100.125), ratePercent: 10, bracket: 0,
      incomeText: '100.12', taxText: '10.01', rateText: '10.00',
    });
  });
}

test('a failed fetch rejects the import with the address and the status', async () => {
  await assert.rejects(loadWith(() => new Response('not here', { status: 404 })), {
    message: `levorant: cannot fetch its WebAssembly module ${moduleUrl}: HTTP 404`,
  });
});
