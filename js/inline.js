// The package with its WebAssembly module inside it, for a bundler that does
// not copy the file browser.js fetches by new URL('./levorant.wasm',
// import.meta.url) (esbuild, for one): the module is levorant.wasm as base64
// text (levorant-wasm-base64.js, which packing makes from levorant.wasm),
// compiled at once, synchronously, so the package is ready when imported and
// needs no top-level await, whatever the bundle's output format.
import { FilingType, bindModule } from './calculator.js';
import { wasmBase64 } from './levorant-wasm-base64.js';
import { readEstimate } from './sentence.js';

function decode(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

const instance = new WebAssembly.Instance(new WebAssembly.Module(decode(wasmBase64)), {});

const bound = bindModule(instance);
export const taxCalculator = bound.taxCalculator;
export const estimate = bound.estimate;
export { FilingType, readEstimate };
