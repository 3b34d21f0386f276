// Calls per second of the package's taxCalculator beside the straightforward
// JavaScript of bench/straightforward.mjs, and of estimate() beside reading
// the sentence back (readEstimate(taxCalculator(...))), on the typical mix of
// the native benchmarks (41 short incomes of every kind x 4 filing types), in
// alternating rounds of one run; then the incomes where the sentences of the
// package and the straightforward version disagree.
//
//   node bench/tax-calculator.bench.mjs [seconds per round, default 1]
import { performance } from 'node:perf_hooks';

import { FilingType, estimate, readEstimate, taxCalculator } from 'levorant';

import { straightforwardTaxSentence } from './straightforward.mjs';

const typicalIncomes = [
  '50000', '100000', '9950', '9951', '0', '1', '523600', '1250000',
  '523600.01', '523600.02', '12345.67', '9950.5', '0.5', '.75', '31415.9265', '86375.99',
  '-5000', '-0.004', '+42000', '-1e3', '7.5e4 and', '1e5x', '2.5E+3', '1e400',
  '1e-400', '  75000', '\t42000\n', '', 'abc', '50,000', 'inf', 'nan',
  '0x10', '$500', '16777217.000000001', '123456789012345678901234567890', '\uFF15\uFF10\uFF10\uFF10\uFF10',
  '50000\u20AC', '00012500', '99999.995', '1.0e2',
];
const mix = typicalIncomes.flatMap((income) => Object.values(FilingType).map((type) => [type, income]));

const seconds = Number(process.argv[2] ?? 1);
const rounds = 5;

// Calls per second of one round of about `seconds`; each call gives a text.
function round(call) {
  let calls = 0;
  let sink = 0;
  const start = performance.now();
  const end = start + seconds * 1000;
  let now = start;
  while (now < end) {
    for (let k = 0; k < mix.length; ++k) sink += call(mix[k][0], mix[k][1]).length;
    calls += mix.length;
    if ((calls & 0xfff) < mix.length) now = performance.now();
  }
  now = performance.now();
  if (sink === 0) throw new Error('no sentences');
  return (calls * 1000) / (now - start);
}

const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];
// The estimate's tax text, as numbers from the module and read back from the sentence.
const numbers = (type, income) => estimate(type, income).taxText;
const readBack = (type, income) => readEstimate(taxCalculator(type, income)).taxText;
const calls = { package: taxCalculator, straightforward: straightforwardTaxSentence, numbers, readBack };
const rates = Object.fromEntries(Object.keys(calls).map((name) => [name, []]));
for (const call of Object.values(calls)) round(call); // warm-up
for (let r = 0; r < rounds; ++r) {
  for (const [name, call] of Object.entries(calls)) rates[name].push(round(call));
}
const pkg = median(rates.package);
const plain = median(rates.straightforward);
const format = (rate) => `${(rate / 1e6).toFixed(2)} M calls/s (${(1e9 / rate).toFixed(0)} ns per call)`;
console.log(`typical mix, ${mix.length} calls, median of ${rounds} rounds of ${seconds} s (Node ${process.versions.node}):`);
console.log(`  levorant taxCalculator:        ${format(pkg)}`);
console.log(`  straightforward JavaScript:    ${format(plain)}`);
console.log(`  ratio: the package is ${(pkg / plain).toFixed(2)} times as fast`);
const fromModule = median(rates.numbers);
const fromSentence = median(rates.readBack);
console.log(`  levorant estimate():           ${format(fromModule)}`);
console.log(`  readEstimate(taxCalculator()): ${format(fromSentence)}`);
console.log(`  ratio: estimate() is ${(fromModule / fromSentence).toFixed(2)} times as fast as reading the sentence back`);

// Where the straightforward version is wrong.
const tie = '100.125'; // exactly representable: a tie between 100.12 and 100.13
console.log(`\nincome ${JSON.stringify(tie)} (single): a tie between two cents`);
console.log(`  levorant:        ${taxCalculator(FilingType.Single, tie)}`);
console.log(`  straightforward: ${straightforwardTaxSentence(FilingType.Single, tie)}`);
const differ = mix.filter(([type, income]) => taxCalculator(type, income) !== straightforwardTaxSentence(type, income));
console.log(`\nthe straightforward version differs on ${differ.length} of the ${mix.length} calls of the mix:`);
for (const [type, income] of differ.filter(([type]) => type === FilingType.Single)) {
  console.log(`  ${JSON.stringify(income)} (single)\n    levorant:        ${taxCalculator(type, income)}\n    straightforward: ${straightforwardTaxSentence(type, income)}`);
}
