// Every row of the shared table of cases through the package.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { taxCalculator } from 'levorant';

import { readCases } from './cases.mjs';

test('every row of tests/data/cases.tsv gives its sentence', () => {
  const cases = readCases();
  assert.ok(cases.length > 300, `the table has only ${cases.length} rows`);
  const wrong = cases
    .map(({ line, filingType, income, sentence }) => ({ line, expected: sentence, got: taxCalculator(filingType, income) }))
    .filter(({ expected, got }) => expected !== got);
  assert.deepEqual(wrong, []);
});

test('the table read backwards gives the same sentences (no state carried between calls)', () => {
  for (const { line, filingType, income, sentence } of readCases().reverse()) {
    assert.equal(taxCalculator(filingType, income), sentence, `cases.tsv line ${line}`);
  }
});
