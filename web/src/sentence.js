// Reads the amounts back out of the library's sentence, so the page can draw
// what the library says without knowing how it is worked out.

const ESTIMATE =
  /^The income taxes on a yearly income of \$(-?(?:\d+\.\d\d|inf)) is \$(-?(?:\d+\.\d\d|inf)) with a (\d+\.\d\d) % tax bracket rate\.$/;

function amount(text) {
  if (text === 'inf') return Infinity;
  if (text === '-inf') return -Infinity;
  return Number(text);
}

/**
 * The parts of an estimate sentence, or null for the library's other
 * sentences (an unknown filing type, no income).
 * Each part keeps the library's own text beside its value.
 */
export function readEstimate(sentence) {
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
