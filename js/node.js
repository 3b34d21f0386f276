// The package under Node: levorant.wasm is read from beside this file.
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

export const taxCalculator = bindTaxCalculator(await instantiate());
export { FilingType };
