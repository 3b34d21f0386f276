// levorant.wasm as a host sees it: what it imports and exports, the room it
// gives for the income text and the record of TaxEstimate.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

const bytes = await readFile(new URL('../levorant.wasm', import.meta.url));
const module = new WebAssembly.Module(bytes);

test('the module imports nothing', () => {
  assert.deepEqual(WebAssembly.Module.imports(module), []);
});

test('the module exports its memory, TaxCalculator, TaxEstimate and IncomeBuffer, nothing else', () => {
  const exports = WebAssembly.Module.exports(module).sort((a, b) => a.name.localeCompare(b.name));
  assert.deepEqual(exports, [
    { name: 'IncomeBuffer', kind: 'function' },
    { name: 'memory', kind: 'memory' },
    { name: 'TaxCalculator', kind: 'function' },
    { name: 'TaxEstimate', kind: 'function' },
  ]);
});

test('TaxEstimate writes its record for filing types 1 to 4 and gives null for the rest', () => {
  const { memory, IncomeBuffer, TaxEstimate } = new WebAssembly.Instance(module, {}).exports;
  const text = '9950.5';
  const address = IncomeBuffer(text.length);
  const units = new Uint16Array(memory.buffer);
  for (let i = 0; i < text.length; ++i) units[address / 2 + i] = text.charCodeAt(i);
  units[address / 2 + text.length] = 0;

  const record = TaxEstimate(1, address);
  assert.ok(record > 0 && record % 4 === 0, `record at ${record}`);
  // Little-endian float32 income, tax and rate, a uint32 bracket, then the
  // three texts, each ending in a zero unit.
  const view = new DataView(memory.buffer, record);
  assert.deepEqual([view.getFloat32(0, true), view.getFloat32(4, true), view.getFloat32(8, true)],
    [9950.5, Math.fround(Math.fround(0.12) * 9950.5), 12]);
  assert.equal(view.getUint32(12, true), 1);
  const texts = Buffer.from(memory.buffer, record + 16, 64).toString('utf16le').split('\0').slice(0, 3);
  assert.deepEqual(texts, ['9950.50', '1194.06', '12.00']);
  // The same record, written again by the next call (married filing
  // jointly, whose first bracket ends at 19900).
  assert.equal(TaxEstimate(2, address), record);
  assert.deepEqual([view.getFloat32(8, true), view.getUint32(12, true)], [10, 0]);

  for (const type of [0, 5, -1, 0x7fffffff, -0x80000000]) assert.equal(TaxEstimate(type, address), 0, `type ${type}`);
  assert.equal(TaxEstimate(1, 0), 0, 'no income text');
});

test('IncomeBuffer gives one place, and grows the memory only for a longer text than it holds', () => {
  const { memory, IncomeBuffer } = new WebAssembly.Instance(module, {}).exports;
  const initial = memory.buffer.byteLength;
  const address = IncomeBuffer(0);
  assert.ok(address > 0 && address % 2 === 0, `address ${address}`);
  assert.ok(address + 2 <= initial);

  // What the initial memory holds already costs nothing.
  const fits = (initial - address) / 2 - 1;
  assert.equal(IncomeBuffer(fits), address);
  assert.equal(memory.buffer.byteLength, initial);

  // One unit more grows it by one page; the same length again does not.
  assert.equal(IncomeBuffer(fits + 1), address);
  assert.equal(memory.buffer.byteLength, initial + 65536);
  assert.equal(IncomeBuffer(fits + 1), address);
  assert.equal(IncomeBuffer(10), address);
  assert.equal(memory.buffer.byteLength, initial + 65536);

  // Room beyond what the memory can ever hold (2^32 bytes) is refused.
  assert.equal(IncomeBuffer(0xffffffff), 0);
  assert.equal(memory.buffer.byteLength, initial + 65536);
});
