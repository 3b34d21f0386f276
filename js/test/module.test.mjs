// levorant.wasm as a host sees it: what it imports and exports, and the room
// it gives for the income text.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

const bytes = await readFile(new URL('../levorant.wasm', import.meta.url));
const module = new WebAssembly.Module(bytes);

test('the module imports nothing', () => {
  assert.deepEqual(WebAssembly.Module.imports(module), []);
});

test('the module exports its memory, TaxCalculator and IncomeBuffer, nothing else', () => {
  const exports = WebAssembly.Module.exports(module).sort((a, b) => a.name.localeCompare(b.name));
  assert.deepEqual(exports, [
    { name: 'IncomeBuffer', kind: 'function' },
    { name: 'memory', kind: 'memory' },
    { name: 'TaxCalculator', kind: 'function' },
  ]);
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
