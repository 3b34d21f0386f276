// The package in a browser (or any host with fetch): levorant.wasm is
// fetched from beside this file, compiled while it downloads when the
// server sends it as application/wasm.
import { FilingType, bindModule } from './calculator.js';
import { readEstimate } from './sentence.js';

const moduleUrl = new URL('./levorant.wasm', import.meta.url);

async function instantiate() {
  const response = await fetch(moduleUrl);
  if (!response.ok) {
    throw new Error(`levorant: cannot fetch its WebAssembly module ${moduleUrl.href}: HTTP ${response.status}`);
  }
  const type = response.headers.get('Content-Type') ?? '';
  if (typeof WebAssembly.instantiateStreaming === 'function' && type.startsWith('application/wasm')) {
    return (await WebAssembly.instantiateStreaming(response, {})).instance;
  }
  return (await WebAssembly.instantiate(await response.arrayBuffer(), {})).instance;
}

const bound = bindModule(await instantiate());
export const taxCalculator = bound.taxCalculator;
export const estimate = bound.estimate;
export { FilingType, readEstimate };
