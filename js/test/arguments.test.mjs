// The argument rules of taxCalculator: what each kind of value gives.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { FilingType, taxCalculator } from 'levorant';

const noIncome = 'No yearly income was given.';
const sentence = (income, tax, rate) =>
  `The income taxes on a yearly income of $${income} is $${tax} with a ${rate} % tax bracket rate.`;
const unknownType = (type) =>
  `The filing type ${type} is not one of 1 (single), 2 (married filing jointly), 3 (married filing separately) or 4 (head of household).`;

test('FilingType names the four filing types and cannot be changed', () => {
  assert.deepEqual({ ...FilingType }, { Single: 1, MarriedJointly: 2, MarriedSeparately: 3, HeadOfHousehold: 4 });
  assert.ok(Object.isFrozen(FilingType));
  assert.throws(() => {
    'use strict';
    FilingType.Single = 2;
  }, TypeError);
});

test('accepted incomes', async (t) => {
  const rows = [
    ['a string', FilingType.MarriedJointly, '100000', sentence('100000.00', '22000.00', '22.00')],
    ['null', FilingType.Single, null, noIncome],
    ['undefined', FilingType.Single, undefined, noIncome],
    ['null before an unknown filing type', 7, null, noIncome],
    ['a number, as String(number)', FilingType.Single, 9950.5, sentence('9950.50', '1194.06', '12.00')],
    ['NaN, which String() writes as NaN and reads as 0', FilingType.Single, Number.NaN, sentence('0.00', '0.00', '10.00')],
    ['Infinity, which reads as 0', FilingType.Single, Number.POSITIVE_INFINITY, sentence('0.00', '0.00', '10.00')],
    ['the empty string', FilingType.Single, '', sentence('0.00', '0.00', '10.00')],
    ['a zero unit ends the text, as in C', FilingType.Single, '50\u00000', sentence('50.00', '5.00', '10.00')],
    ['a lone high surrogate ends the number', FilingType.Single, '12\uD83434', sentence('12.00', '1.20', '10.00')],
    ['a lone low surrogate is not white space', FilingType.Single, '\uDC0012', sentence('0.00', '0.00', '10.00')],
    ['a pair after the number', FilingType.Single, '12\uD83D\uDE0034', sentence('12.00', '1.20', '10.00')],
  ];
  for (const [name, type, income, expected] of rows) {
    await t.test(name, () => assert.equal(taxCalculator(type, income), expected));
  }
});

test('a number is read as String(number) writes it', async (t) => {
  const rows = [
    [1e21, '1e+21', '1000000000000000000000'],
    [-1.5e-7, '-1.5e-7', '-0.00000015'],
    [523600.02, '523600.02', '523600.02'],
    [-0, '0', '0'],
    [0.1 + 0.2, '0.30000000000000004', '0.30000000000000004'],
  ];
  for (const [income, written, plain] of rows) {
    await t.test(written, () => {
      assert.equal(String(income), written);
      const expected = taxCalculator(FilingType.Single, written);
      assert.equal(taxCalculator(FilingType.Single, income), expected);
      assert.equal(taxCalculator(FilingType.Single, plain), expected);
    });
  }
});

test('accepted filing types: any 32-bit integer is passed on', async (t) => {
  const rows = [
    [1, sentence('50000.00', '11000.00', '22.00')],
    [4, sentence('50000.00', '6000.00', '12.00')],
    [1.0, sentence('50000.00', '11000.00', '22.00')],
    [-0, unknownType(0)],
    [0, unknownType(0)],
    [5, unknownType(5)],
    [7, unknownType(7)],
    [-1, unknownType(-1)],
    [2147483647, unknownType(2147483647)],
    [-2147483648, unknownType(-2147483648)],
  ];
  for (const [type, expected] of rows) {
    await t.test(String(type), () => assert.equal(taxCalculator(type, '50000'), expected));
  }
});

test('rejected arguments throw errors that say what was expected', async (t) => {
  const filingTypeType = /^filingType must be a number, an integer such as FilingType\.Single \(1\); got /;
  const filingTypeRange = /^filingType must be an integer from -2147483648 to 2147483647 \(the filing types are 1 to 4\); got /;
  const incomeType = /^income must be a string \(or a number, null or undefined\); got /;
  const rows = [
    ['filing type as a string', '1', '5', TypeError, filingTypeType, 'the string "1"'],
    ['filing type null', null, '5', TypeError, filingTypeType, 'null'],
    ['filing type missing', undefined, '5', TypeError, filingTypeType, 'undefined'],
    ['filing type as a bigint', 1n, '5', TypeError, filingTypeType, 'the bigint 1n'],
    ['filing type as an object', { valueOf: () => 1 }, '5', TypeError, filingTypeType, 'an object'],
    ['filing type 1.5', 1.5, '5', RangeError, filingTypeRange, '1.5'],
    ['filing type NaN', Number.NaN, '5', RangeError, filingTypeRange, 'NaN'],
    ['filing type Infinity', Number.POSITIVE_INFINITY, '5', RangeError, filingTypeRange, 'Infinity'],
    ['filing type 2^31', 2147483648, '5', RangeError, filingTypeRange, '2147483648'],
    ['filing type below -2^31', -2147483649, '5', RangeError, filingTypeRange, '-2147483649'],
    ['income true', 1, true, TypeError, incomeType, 'the boolean true'],
    ['income as a bigint', 1, 50000n, TypeError, incomeType, 'the bigint 50000n'],
    ['income as a String object', 1, new String('5'), TypeError, incomeType, 'an object'],
    ['income as an array', 1, ['5'], TypeError, incomeType, 'an array'],
    ['income as a symbol', 1, Symbol('5'), TypeError, incomeType, 'a symbol'],
    ['income as a function', 1, () => '5', TypeError, incomeType, 'a function'],
    ['a wrong filing type is reported even with a null income', 'x', null, TypeError, filingTypeType, 'the string "x"'],
  ];
  for (const [name, type, income, kind, message, got] of rows) {
    await t.test(name, () => {
      assert.throws(() => taxCalculator(type, income), (error) => {
        assert.equal(error.constructor, kind);
        assert.match(error.message, message);
        assert.ok(error.message.endsWith(`got ${got}`), error.message);
        return true;
      });
    });
  }
  // A rejected call leaves the next one unharmed.
  assert.equal(taxCalculator(1, '50000'), sentence('50000.00', '11000.00', '22.00'));
});
