/** The filing types that select a bracket table. */
export declare const FilingType: Readonly<{
  /** Single. */
  Single: 1;
  /** Married filing jointly. */
  MarriedJointly: 2;
  /** Married filing separately. */
  MarriedSeparately: 3;
  /** Head of household. */
  HeadOfHousehold: 4;
}>;

/** One of the four filing types: 1, 2, 3 or 4. */
export type FilingType = (typeof FilingType)[keyof typeof FilingType];

/**
 * Estimates the yearly United States federal income tax (2021 brackets) and
 * returns it as one English sentence, for example
 * `taxCalculator(FilingType.MarriedJointly, '100000')` gives
 * "The income taxes on a yearly income of $100000.00 is $22000.00 with a 22.00 % tax bracket rate."
 *
 * @param filingType One of {@link FilingType}; any other 32-bit integer gets
 *   the sentence that names the filing types. Not an integer: TypeError
 *   (not a number) or RangeError.
 * @param income The income as the user typed it: leading white space is
 *   skipped and the longest decimal number at the start counts (`50,000`
 *   reads as 50, a text with no number as 0). A number is read as
 *   `String(number)`; `null` or `undefined` gives "No yearly income was
 *   given."; any other type throws a TypeError.
 */
export declare function taxCalculator(
  filingType: FilingType | number,
  income: string | number | null | undefined,
): string;

/**
 * One estimate as numbers, from the library itself: each amount the
 * single-precision (float32) value that the sentence shows to the cent,
 * and each text exactly as the sentence writes it (C's `printf("%.2f")`:
 * a tie between two cents goes to the even one, where `toFixed(2)` rounds
 * up).
 */
export interface TaxEstimate {
  /** The income as read, rounded to single precision: 324266.15625 for `'324266.15'`. */
  income: number;
  /** The tax: the income times its bracket's rate, in single precision. */
  tax: number;
  /** The bracket's rate in percent: 10, 12, 22, 24, 32, 35 or 37. */
  ratePercent: number;
  /** The bracket: 0 (10 %) to 6 (37 %). */
  bracket: number;
  /** The income as the sentence writes it: `"324266.16"`, `"-5000.00"`, `"inf"`. */
  incomeText: string;
  /** The tax as the sentence writes it. */
  taxText: string;
  /** The rate as the sentence writes it: `"35.00"`. */
  rateText: string;
}

/**
 * Estimates the tax as {@link taxCalculator} does, as numbers:
 * `estimate(FilingType.Single, '324266.15')` gives `{ income: 324266.15625,
 * tax: 113493.15625, ratePercent: 35, bracket: 5, incomeText: '324266.16',
 * taxText: '113493.16', rateText: '35.00' }`.
 *
 * @param filingType One of {@link FilingType}. Any other integer: RangeError;
 *   not a number: TypeError.
 * @param income Read as taxCalculator reads it; `null` or `undefined` is no
 *   income, which has no estimate.
 * @returns The estimate, or `null` for no income.
 */
export declare function estimate(filingType: FilingType | number, income: string | number): TaxEstimate;
export declare function estimate(filingType: FilingType | number, income: null | undefined): null;
export declare function estimate(
  filingType: FilingType | number,
  income: string | number | null | undefined,
): TaxEstimate | null;

/**
 * An estimate sentence read back into its numbers, each beside its text.
 *
 * @deprecated The type of {@link readEstimate}: take {@link TaxEstimate}
 * from {@link estimate} instead.
 */
export interface Estimate {
  /** The income as the sentence writes it: `"100000.00"`, `"-5000.00"`, `"inf"`. */
  incomeText: string;
  /** The tax as the sentence writes it. */
  taxText: string;
  /** The bracket's rate in percent as the sentence writes it: `"22.00"`. */
  rateText: string;
  /** The income in dollars (`Infinity` or `-Infinity` for `"inf"`, `"-inf"`). */
  income: number;
  /** The tax in dollars. */
  tax: number;
  /** The bracket's rate in percent: 22 for "22.00 %". */
  rate: number;
}

/**
 * @deprecated Use {@link estimate}, which takes the numbers from the
 * library rather than from the sentence's text: readEstimate's amounts are
 * the sentence's, rounded to the cent (`income` 324266.16 for the income
 * `'324266.15'`, whose single-precision value estimate gives, 324266.15625).
 *
 * Reads a sentence of {@link taxCalculator} back into its numbers:
 * `readEstimate(taxCalculator(FilingType.MarriedJointly, '100000'))` gives
 * `{ incomeText: '100000.00', taxText: '22000.00', rateText: '22.00',
 * income: 100000, tax: 22000, rate: 22 }`.
 *
 * @param sentence A sentence of taxCalculator.
 * @returns The estimate's parts, or `null` for the other sentences (an
 *   unknown filing type, no income) and any other text.
 * @throws TypeError when sentence is not a string.
 */
export declare function readEstimate(sentence: string): Estimate | null;
