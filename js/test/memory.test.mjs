// The module's memory over many calls: a million calls do not grow it, a
// long text grows it once, to what that text needs, and taxCalculator and
// estimate share what it has.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

import { bindModule } from '../calculator.js';

const bytes = await readFile(new URL('../levorant.wasm', import.meta.url));

function bind() {
  const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), {});
  return { ...bindModule(instance), memory: instance.exports.memory };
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

test('a text the memory cannot hold throws a RangeError, and the next call works', () => {
  const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), {});
  // A memory that cannot grow beyond room for 1000 code units.
  const refusing = (length) => (length > 1000 ? 0 : instance.exports.IncomeBuffer(length));
  const { taxCalculator, estimate } = bindModule({ exports: { ...instance.exports, IncomeBuffer: refusing } });
  assert.throws(() => taxCalculator(1, '1'.repeat(1001)), {
    name: 'RangeError',
    message: "income: a text of 1001 characters does not fit in the module's memory",
  });
  assert.equal(taxCalculator(1, `${'0'.repeat(995)}50000`),
    'The income taxes on a yearly income of $50000.00 is $11000.00 with a 22.00 % tax bracket rate.');
  assert.throws(() => estimate(1, '2'.repeat(1001)), {
    name: 'RangeError',
    message: "income: a text of 1001 characters does not fit in the module's memory",
  });
  assert.equal(estimate(1, `${'0'.repeat(995)}50000`).tax, 11000);
});

test('taxCalculator and estimate share the room: a text that grows the memory through either leaves both right', () => {
  const { taxCalculator, estimate, memory } = bind();
  const sentence = taxCalculator(3, '250000');
  const numbers = estimate(3, '250000');
  // Each call in turn grows the memory, so the other's views of it are
  // made again after a growth it did not cause.
  let size = memory.buffer.byteLength;
  for (const [round, grower] of [estimate, taxCalculator, estimate, taxCalculator].entries()) {
    const long = `${'0'.repeat((round + 1) * 200_000)}250000`;
    assert.deepEqual(grower(3, long), grower === estimate ? numbers : sentence, `round ${round}`);
    assert.ok(memory.buffer.byteLength > size, `round ${round}: the memory did not grow`);
    size = memory.buffer.byteLength;
    assert.equal(taxCalculator(3, '250000'), sentence, `round ${round}`);
    assert.deepEqual(estimate(3, '250000'), numbers, `round ${round}`);
  }
  // A million estimates do not grow it.
  const texts = incomes.filter((income) => income !== null);
  for (let call = 0; call < 1_000_000; ++call) {
    if (estimate(1 + (call % 4), texts[call % texts.length]) === null) assert.fail(`call ${call}`);
  }
  assert.equal(memory.buffer.byteLength, size);
});
