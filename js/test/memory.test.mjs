// The module's memory over many calls: a million calls do not grow it, and
// a long text grows it once, to what that text needs.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

import { bindTaxCalculator } from '../calculator.js';

const bytes = await readFile(new URL('../levorant.wasm', import.meta.url));

function bind() {
  const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), {});
  return { taxCalculator: bindTaxCalculator(instance), memory: instance.exports.memory };
}

const incomes = ['50000', '523600.02', '', 'abc', '16777217.000000001', '-5000', '1e400', '  9950.5',
  '123456789012345678901234567890', `0.${'3'.repeat(900)}`, null];

test('a million calls of every kind do not grow the memory', () => {
  const { taxCalculator, memory } = bind();
  const expected = incomes.map((income) => taxCalculator(1, income));
  const size = memory.buffer.byteLength;
  for (let call = 0; call < 1_000_000; ++call) {
    const k = call % incomes.length;
    const type = (call >> 3) % 6;
    const sentence = taxCalculator(type, incomes[k]);
    if (type === 1 && sentence !== expected[k]) assert.fail(`call ${call}: ${sentence}`);
  }
  assert.equal(memory.buffer.byteLength, size);
});

test('a long text grows the memory once, and shorter ones after it not at all', () => {
  const { taxCalculator, memory } = bind();
  const size = memory.buffer.byteLength;
  const long = '1'.repeat(4_000_000);
  const sentence = taxCalculator(2, long);
  const grown = memory.buffer.byteLength;
  // Room for the text's code units, and at most one page more than that.
  assert.ok(grown > 2 * long.length, `${size} -> ${grown}`);
  assert.ok(grown <= size + 2 * long.length + 65536, `${size} -> ${grown}`);
  for (let call = 0; call < 10; ++call) {
    assert.equal(taxCalculator(2, long), sentence);
    assert.equal(taxCalculator(2, long.slice(call)), taxCalculator(2, '1'.repeat(long.length - call)));
  }
  assert.equal(memory.buffer.byteLength, grown);
});
