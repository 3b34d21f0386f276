// Reads the shared table of cases, tests/data/cases.tsv (its header says the format).

import { readFileSync } from 'node:fs';

export const CASES_PATH = new URL('../../tests/data/cases.tsv', import.meta.url);

const ESCAPES = { '\\': '\\', t: '\t', n: '\n', r: '\r', v: '\v', f: '\f' };

function unescapeIncome(field, lineNumber) {
  if (field === '\\N') return null;
  let text = '';
  for (let i = 0; i < field.length; i++) {
    if (field[i] !== '\\') {
      text += field[i];
      continue;
    }
    const code = field[++i];
    if (code === 'u') {
      const hex = field.slice(i + 1, i + 5);
      if (!/^[0-9a-fA-F]{4}$/.test(hex)) throw new Error(`cases.tsv:${lineNumber}: bad \\u escape`);
      text += String.fromCharCode(parseInt(hex, 16));
      i += 4;
    } else if (code in ESCAPES) {
      text += ESCAPES[code];
    } else {
      throw new Error(`cases.tsv:${lineNumber}: unknown escape \\${code}`);
    }
  }
  return text;
}

/** Every case: { line, filingType, income (string or null), sentence }. */
export function readCases(path = CASES_PATH) {
  const cases = [];
  readFileSync(path, 'ascii').split('\n').forEach((line, index) => {
    if (line === '' || line.startsWith('#')) return;
    const fields = line.split('\t');
    if (fields.length !== 3) throw new Error(`cases.tsv:${index + 1}: expected 3 fields`);
    const [filingType, income, sentence] = fields;
    cases.push({ line: index + 1, filingType: Number(filingType), income: unescapeIncome(income, index + 1), sentence });
  });
  return cases;
}
