// Reads an estimate sentence of the library back into its numbers, so that a
// page or a program can use what the library says (draw it, compare it)
// without working anything out again.

// The words around the numbers, as the library writes them: a copy of
// src/calculator/sentence_words.h, which sentence_words_test holds it to.
const EstimateIncome = 'The income taxes on a yearly income of $';
const EstimateTax = ' is $';
const EstimateRate = ' with a ';
const EstimateEnd = ' % tax bracket rate.';

// The library writes an amount as printf's "%.2f" does: the digits with two
// decimals, or "inf" and "-inf" beyond the largest income it can hold.
const AMOUNT = String.raw`(-?(?:\d+\.\d\d|inf))`;
const RATE = String.raw`(\d+\.\d\d)`;
const literal = (words) => words.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&');
const ESTIMATE = new RegExp(
  `^${literal(EstimateIncome)}${AMOUNT}${literal(EstimateTax)}${AMOUNT}` +
    `${literal(EstimateRate)}${RATE}${literal(EstimateEnd)}$`,
);

function amount(text) {
  if (text === 'inf') return Infinity;
  if (text === '-inf') return -Infinity;
  return Number(text);
}

/**
 * The parts of an estimate sentence, or null for the library's other
 * sentences (an unknown filing type, no income) and any other text.
 * Each part keeps the library's own text beside its value.
 */
export function readEstimate(sentence) {
  if (typeof sentence !== 'string') {
    throw new TypeError(`sentence must be a string, a sentence of taxCalculator; got ${sentence === null ? 'null' : typeof sentence}`);
  }
  const match = ESTIMATE.exec(sentence);
  if (match === null) return null;
  const [, income, tax, rate] = match;
  return {
    incomeText: income,
    taxText: tax,
    rateText: rate,
    income: amount(income),
    tax: amount(tax),
    rate: Number(rate),
  };
}
