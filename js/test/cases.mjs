// The shared table of cases, tests/data/cases.tsv, as the tests read it:
// { line, filingType, income, sentence }, with the income field's escapes
// undone (income is null for the null text).
import { readFileSync } from 'node:fs';

const escapes = { '\\': '\\', t: '\t', n: '\n', r: '\r', v: '\v', f: '\f' };

function unescape(field, line) {
  if (field === '\\N') return null;
  let text = '';
  for (let i = 0; i < field.length; ++i) {
    if (field[i] !== '\\') {
      text += field[i];
      continue;
    }
    const kind = field[++i];
    if (kind === 'u') {
      const hex = field.slice(i + 1, i + 5);
      if (!/^[0-9A-Fa-f]{4}$/.test(hex)) throw new Error(`cases.tsv line ${line}: bad \\u escape`);
      text += String.fromCharCode(parseInt(hex, 16));
      i += 4;
    } else if (kind in escapes) {
      text += escapes[kind];
    } else {
      throw new Error(`cases.tsv line ${line}: unknown escape \\${kind}`);
    }
  }
  return text;
}

export function readCases() {
  const table = readFileSync(new URL('../../tests/data/cases.tsv', import.meta.url), 'ascii');
  const cases = [];
  table.split('\n').forEach((text, index) => {
    const line = index + 1;
    if (text === '' || text.startsWith('#')) return;
    const fields = text.split('\t');
    if (fields.length !== 3) throw new Error(`cases.tsv line ${line}: not three fields`);
    const [type, income, sentence] = fields;
    cases.push({ line, filingType: Number.parseInt(type, 10), income: unescape(income, line), sentence });
  });
  return cases;
}
