// Run before `npm pack`: the package is nothing without its WebAssembly
// module, which the repository's wasm preset builds and copies here.
import { readFile } from 'node:fs/promises';

const moduleUrl = new URL('../levorant.wasm', import.meta.url);
const build = 'cmake --workflow --preset wasm   (at the repository root)';

let module;
try {
  module = new WebAssembly.Module(await readFile(moduleUrl));
} catch (error) {
  console.error(`levorant.wasm is missing or not a WebAssembly module (${error.message}).\nBuild it first: ${build}`);
  process.exit(1);
}
const exports = WebAssembly.Module.exports(module).map(({ name }) => name).sort();
const imports = WebAssembly.Module.imports(module);
const expected = ['IncomeBuffer', 'TaxCalculator', 'TaxEstimate', 'memory'];
if (imports.length !== 0 || exports.join() !== expected.join()) {
  console.error(`levorant.wasm is not the Levorant module (exports ${exports.join(', ')}; ${imports.length} imports).\nRebuild it: ${build}`);
  process.exit(1);
}
