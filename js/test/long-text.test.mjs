// Texts of any length, 10 million characters among them, with the same
// sentences as their short forms.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { FilingType, taxCalculator } from 'levorant';

const TenMillion = 10_000_000;

test('10-million-character texts give the sentence of their short form', async (t) => {
  const rows = [
    ['blanks, then 75000', ' '.repeat(TenMillion) + '75000', '75000'],
    ['leading zeros, then 50000', '0'.repeat(TenMillion) + '50000', '50000'],
    ['significant digits scaled back by the exponent', '1'.repeat(TenMillion) + `e-${TenMillion - 5}`, '11111.111111111111111111'],
    ['0.333...', `0.${'3'.repeat(TenMillion)}`, '0.33333333333333333333'],
    ['an income followed by a long rest', `523600.02${'x'.repeat(TenMillion)}`, '523600.02'],
    ['a halfway point between two doubles decided by the last digit', `9007199254740993${'0'.repeat(TenMillion)}1e-${TenMillion + 1}`, '9007199254740993.0000001'],
  ];
  for (const [name, text, short] of rows) {
    await t.test(name, () => {
      for (const type of Object.values(FilingType)) {
        assert.equal(taxCalculator(type, text), taxCalculator(type, short));
      }
    });
  }
});

test('a long text does not spoil the short texts after it', () => {
  const before = taxCalculator(FilingType.Single, '9951');
  taxCalculator(FilingType.Single, '7'.repeat(TenMillion));
  assert.equal(taxCalculator(FilingType.Single, '9951'), before);
  assert.equal(taxCalculator(FilingType.Single, ''), taxCalculator(FilingType.Single, '0'));
});
