// The package under Node: levorant.wasm is read from beside this file and
// compiled at once, synchronously, as Node loads its own modules; so the
// package is ready when imported, and its CommonJS build (node.cjs, made
// from this file when the package is packed) is ready when required.
// Sentences are read out of the module's memory through a Buffer, which is
// faster there than TextDecoder.
import { Buffer } from 'node:buffer';
import { readFileSync } from 'node:fs';

import { FilingType, bindModule } from './calculator.js';
import { readEstimate } from './sentence.js';

const moduleUrl = new URL('./levorant.wasm', import.meta.url);

function instantiate() {
  let bytes;
  try {
    bytes = readFileSync(moduleUrl);
  } catch (error) {
    throw new Error(`levorant: cannot read its WebAssembly module ${moduleUrl.href}`, { cause: error });
  }
  return new WebAssembly.Instance(new WebAssembly.Module(bytes), {});
}

function bufferReader(memory) {
  const bytes = Buffer.from(memory);
  return (start, end) => bytes.toString('utf16le', start, end);
}

const bound = bindModule(instantiate(), bufferReader);
export const taxCalculator = bound.taxCalculator;
export const estimate = bound.estimate;
export { FilingType, readEstimate };
