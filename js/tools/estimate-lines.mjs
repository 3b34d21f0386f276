// The package's counterpart of the command-line host's batch mode, for the
// cross-target comparison: reads one income per line from standard input
// (UTF-8, a trailing carriage return dropped) and prints one sentence per
// line for the filing type given as the argument.
//
//   node tools/estimate-lines.mjs FILING-TYPE < incomes.txt
import { readFileSync } from 'node:fs';

import { taxCalculator } from 'levorant';

const [argument] = process.argv.slice(2);
if (argument === undefined || !/^-?\d+$/.test(argument)) {
  console.error('usage: node tools/estimate-lines.mjs FILING-TYPE < incomes.txt');
  process.exit(2);
}
const filingType = Number(argument);

const input = readFileSync(0, 'utf8');
const lines = input.split('\n');
if (lines.at(-1) === '') lines.pop(); // the end of the last line, not a line
const sentences = lines.map((line) => taxCalculator(filingType, line.endsWith('\r') ? line.slice(0, -1) : line));
process.stdout.write(sentences.length === 0 ? '' : `${sentences.join('\n')}\n`);
