// readEstimate over every sentence of the shared table: null exactly for the
// rows whose input gets no estimate, and for the others texts that rebuild
// the sentence and numbers that agree with them and with each other.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { readEstimate, taxCalculator } from 'levorant';

import { readCases } from './cases.mjs';

// The 2021 brackets' rates, in percent.
const rates = [10, 12, 22, 24, 32, 35, 37];
const estimateSentence = ({ incomeText, taxText, rateText }) =>
  `The income taxes on a yearly income of $${incomeText} is $${taxText} with a ${rateText} % tax bracket rate.`;

// An amount's text against its value: the sign, and the value to within a
// cent's rounding of the text (or the infinity that "inf" stands for).
function assertAmount(text, value, where) {
  assert.equal(text.startsWith('-'), value < 0 || Object.is(value, -0), `${where}: sign`);
  if (text.endsWith('inf')) {
    assert.equal(Math.abs(value), Infinity, where);
  } else {
    assert.match(text, /^-?\d+\.\d\d$/, where);
    assert.ok(Math.abs(value - Number.parseFloat(text)) <= Math.abs(value) * 2 ** -52, `${where}: ${value} for ${text}`);
  }
}

test('readEstimate reads every sentence of tests/data/cases.tsv', () => {
  const cases = readCases();
  let estimates = 0;
  for (const { line, filingType, income, sentence } of cases) {
    const where = `cases.tsv line ${line}`;
    const estimate = readEstimate(sentence);
    // Only a filing type from 1 to 4 with an income gets an estimate.
    if (filingType < 1 || filingType > 4 || income === null) {
      assert.equal(estimate, null, where);
      continue;
    }
    ++estimates;
    assert.notEqual(estimate, null, where);
    assert.equal(estimateSentence(estimate), sentence, where);
    assertAmount(estimate.incomeText, estimate.income, `${where}: income`);
    assertAmount(estimate.taxText, estimate.tax, `${where}: tax`);
    assert.ok(rates.includes(estimate.rate), `${where}: rate ${estimate.rate}`);
    assert.equal(estimate.rateText, `${estimate.rate}.00`, where);
    // The tax is the income times the rate (in single precision, as the
    // library works), each written to the cent.
    if (Number.isFinite(estimate.income)) {
      const product = (estimate.income * estimate.rate) / 100;
      assert.ok(Math.abs(estimate.tax - product) <= 0.007 + Math.abs(product) * 2 ** -23, `${where}: tax ${estimate.tax} for ${product}`);
    } else {
      assert.equal(estimate.tax, estimate.income, where);
    }
  }
  assert.ok(estimates > 250, `only ${estimates} rows are estimates`);
});

test('readEstimate gives null for other texts and a TypeError for other values', () => {
  const sentence = taxCalculator(1, '50000');
  for (const text of ['', sentence.slice(0, -1), `${sentence} `, ` ${sentence}`, sentence.replace('$', () => '$$'),
    sentence.replace('50000.00', '50000.0'), sentence.replace('50000.00', '5e4'), sentence.toUpperCase(),
    `${sentence}\n${sentence}`]) {
    assert.equal(readEstimate(text), null, JSON.stringify(text));
  }
  for (const value of [undefined, null, 5, { toString: () => sentence }, new String(sentence)]) {
    assert.throws(() => readEstimate(value), {
      name: 'TypeError',
      message: /^sentence must be a string, a sentence of taxCalculator; got /,
    });
  }
});
