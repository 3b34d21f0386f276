// estimate() over the shared table of cases and its argument rules: the
// numbers are single-precision values, each exactly what the sentence
// shows (checked by an exact "%.2f" of the test's own, on the value's
// binary digits), the tax is the single-precision product of the income
// and its bracket's rate, and the texts rebuild the row's sentence.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { FilingType, estimate, readEstimate, taxCalculator } from 'levorant';

import { readCases } from './cases.mjs';

// The 2021 brackets' rates, as the library holds them (single precision).
const rates = [0.1, 0.12, 0.22, 0.24, 0.32, 0.35, 0.37].map(Math.fround);
const estimateSentence = ({ incomeText, taxText, rateText }) =>
  `The income taxes on a yearly income of $${incomeText} is $${taxText} with a ${rateText} % tax bracket rate.`;

// printf("%.2f") of a number: its exact binary value rounded to the cent,
// ties to even, '-' before any negative value, "inf" for an infinity.
function fixed2(value) {
  if (Number.isNaN(value)) return 'nan';
  const sign = value < 0 || Object.is(value, -0) ? '-' : '';
  const magnitude = Math.abs(value);
  if (magnitude === Infinity) return `${sign}inf`;
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, magnitude);
  const bits = view.getBigUint64(0);
  const biased = Number(bits >> 52n);
  const fraction = bits & ((1n << 52n) - 1n);
  // magnitude = mantissa * 2^exponent exactly.
  const mantissa = biased === 0 ? fraction : fraction | (1n << 52n);
  const exponent = (biased === 0 ? 1 : biased) - 1075;
  let cents;
  if (exponent >= 0) {
    cents = (mantissa * 100n) << BigInt(exponent);
  } else {
    const scaled = mantissa * 100n;
    const unit = 1n << BigInt(-exponent);
    const whole = scaled / unit;
    const twice = 2n * (scaled - whole * unit);
    cents = twice > unit || (twice === unit && (whole & 1n) === 1n) ? whole + 1n : whole;
  }
  const digits = cents.toString().padStart(3, '0');
  return `${sign}${digits.slice(0, -2)}.${digits.slice(-2)}`;
}

test('the test\'s "%.2f" writes as printf does', () => {
  // printf's own texts, from C's printf("%.2f") of each value.
  const rows = [
    [100.125, '100.12'],
    [0.375, '0.38'],
    [-0.125, '-0.12'],
    [Math.fround(0.015), '0.01'],
    [Math.fround(0.025), '0.03'],
    [-0.004, '-0.00'],
    [-0, '-0.00'],
    [2 ** -149, '0.00'],
    [1234567.875, '1234567.88'],
    [2 ** 25, '33554432.00'],
    [3.4028234663852886e38, '340282346638528859811704183484516925440.00'], // the largest float,
    [-Infinity, '-inf'],
  ];
  for (const [value, text] of rows) assert.equal(fixed2(value), text, String(value));
});

test('estimate gives every estimate of tests/data/cases.tsv as single-precision numbers', () => {
  let estimates = 0;
  for (const { line, filingType, income, sentence } of readCases()) {
    const where = `cases.tsv line ${line}`;
    if (filingType < 1 || filingType > 4) {
      assert.throws(() => estimate(filingType, income), RangeError, where);
      continue;
    }
    const got = estimate(filingType, income);
    if (income === null) {
      assert.equal(got, null, where);
      continue;
    }
    ++estimates;
    assert.equal(estimateSentence(got), sentence, where);
    for (const name of ['income', 'tax', 'ratePercent']) {
      assert.equal(Math.fround(got[name]), got[name], `${where}: ${name} ${got[name]} is no float32`);
    }
    assert.equal(fixed2(got.income), got.incomeText, `${where}: income ${got.income}`);
    assert.equal(fixed2(got.tax), got.taxText, `${where}: tax ${got.tax}`);
    assert.equal(fixed2(got.ratePercent), got.rateText, where);
    assert.ok(Number.isInteger(got.bracket) && got.bracket >= 0 && got.bracket < rates.length, `${where}: bracket`);
    assert.equal(got.ratePercent, Math.fround(rates[got.bracket] * 100), `${where}: rate of bracket ${got.bracket}`);
    // A product of two float32 values is exact in double; fround rounds it
    // once, as the library's single-precision product does.
    assert.equal(got.tax, Math.fround(rates[got.bracket] * got.income), `${where}: tax`);
  }
  assert.ok(estimates > 250, `only ${estimates} rows are estimates`);
});

test('estimate keeps the single-precision value where the sentence rounds it to the cent', () => {
  const numbers = estimate(FilingType.Single, '324266.15');
  assert.deepEqual(numbers, {
    income: 324266.15625,
    tax: 113493.15625,
    ratePercent: 35,
    bracket: 5,
    incomeText: '324266.16',
    taxText: '113493.16',
    rateText: '35.00',
  });
  const read = readEstimate(taxCalculator(FilingType.Single, '324266.15'));
  assert.equal(read.income, 324266.16);
  assert.equal(read.incomeText, numbers.incomeText);
  // A tie between two cents: the texts are printf's, which toFixed is not.
  const tie = estimate(FilingType.Single, '100.125');
  assert.equal(tie.income, 100.125);
  assert.equal(tie.incomeText, '100.12');
  assert.equal(tie.income.toFixed(2), '100.13');
});

test('estimate reads its arguments as taxCalculator does', async (t) => {
  const same = [
    ['a number, as String(number)', FilingType.Single, 9950.5, '9950.5'],
    ['a large number, written 1e+21', FilingType.HeadOfHousehold, 1e21, '1e+21'],
    ['NaN, read as 0', FilingType.Single, Number.NaN, ''],
    ['-0, written 0', FilingType.MarriedJointly, -0, '0'],
    ['leading blanks and the longest number', FilingType.MarriedSeparately, '  50,000', '50'],
    ['a zero unit ends the text', FilingType.Single, '50\u00000', '50'],
    ['a filing type written 1.0', 1.0, '50000', '50000'],
  ];
  for (const [name, filingType, income, text] of same) {
    await t.test(name, () => {
      const got = estimate(filingType, income);
      assert.deepEqual(got, estimate(filingType, text));
      assert.equal(estimateSentence(got), taxCalculator(filingType, income));
    });
  }
  await t.test('null and undefined: no income, no estimate', () => {
    assert.equal(estimate(FilingType.Single, null), null);
    assert.equal(estimate(FilingType.Single, undefined), null);
  });
});

test('estimate refuses what has no estimate, saying why', async (t) => {
  const notFilingType = /^filingType must be one of the filing types 1 to 4 \(FilingType\); got /;
  const rows = [
    ['filing type 0', 0, '5', RangeError, notFilingType, '0'],
    ['filing type -0', -0, '5', RangeError, notFilingType, '0'],
    ['filing type 5', 5, '5', RangeError, notFilingType, '5'],
    ['filing type -1', -1, '5', RangeError, notFilingType, '-1'],
    ['filing type 2^31 - 1', 2147483647, '5', RangeError, notFilingType, '2147483647'],
    ['an unknown filing type before no income', 7, null, RangeError, notFilingType, '7'],
    ['filing type as a string', '1', '5', TypeError, /^filingType must be a number/, 'the string "1"'],
    ['filing type 1.5', 1.5, '5', RangeError, /^filingType must be an integer from -2147483648/, '1.5'],
    ['filing type 2^31', 2 ** 31, '5', RangeError, /^filingType must be an integer from -2147483648/, '2147483648'],
    ['income true', 1, true, TypeError, /^income must be a string \(or a number, null or undefined\)/, 'the boolean true'],
    ['income as a bigint', 1, 5n, TypeError, /^income must be a string/, 'the bigint 5n'],
    ['income as a String object', 1, new String('5'), TypeError, /^income must be a string/, 'an object'],
  ];
  for (const [name, filingType, income, kind, message, got] of rows) {
    await t.test(name, () => {
      assert.throws(() => estimate(filingType, income), (error) => {
        assert.equal(error.constructor, kind);
        assert.match(error.message, message);
        assert.ok(error.message.endsWith(`got ${got}`), error.message);
        return true;
      });
    });
  }
  // A refused call leaves the next one unharmed.
  assert.equal(estimate(1, '50000').tax, 11000);
});
