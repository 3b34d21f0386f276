// The package under Node: levorant.wasm is read from beside this file, and
// sentences are read out of its memory through a Buffer, which is faster
// there than TextDecoder.
import { Buffer } from 'node:buffer';
import { readFile } from 'node:fs/promises';

import { FilingType, bindTaxCalculator } from './calculator.js';

const moduleUrl = new URL('./levorant.wasm', import.meta.url);

async function instantiate() {
  let bytes;
  try {
    bytes = await readFile(moduleUrl);
  } catch (error) {
    throw new Error(`levorant: cannot read its WebAssembly module ${moduleUrl.href}`, { cause: error });
  }
  const { instance } = await WebAssembly.instantiate(bytes, {});
  return instance;
}

function bufferReader(memory) {
  const bytes = Buffer.from(memory);
  return (start, end) => bytes.toString('utf16le', start, end);
}

export const taxCalculator = bindTaxCalculator(await instantiate(), bufferReader);
export { FilingType };
