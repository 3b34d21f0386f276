// The estimate as a web developer would write it straight in JavaScript:
// parseFloat, Math.fround and toFixed(2), with the 2021 bounds inline. It
// is the benchmark's baseline, not part of the package, and it is wrong
// where toFixed rounds a tie between two cents away from zero (C's %.2f
// rounds it to even), where parseFloat reads what strtod does not ("inf"),
// and in the one-dollar gaps above each bound.
const bounds = {
  1: [9950, 40525, 86375, 164925, 209425, 523600],
  2: [19900, 81050, 172750, 329850, 418850, 628300],
  3: [9950, 40525, 86375, 164925, 209425, 314150],
  4: [14200, 54200, 86350, 164900, 209400, 523600],
};
const rates = [0.1, 0.12, 0.22, 0.24, 0.32, 0.35, 0.37];

export function straightforwardTaxSentence(filingType, income) {
  if (income == null) return 'No yearly income was given.';
  const table = bounds[filingType];
  if (!table) {
    return `The filing type ${filingType} is not one of 1 (single), 2 (married filing jointly), 3 (married filing separately) or 4 (head of household).`;
  }
  let amount = Math.fround(parseFloat(income));
  if (Number.isNaN(amount)) amount = 0;
  let bracket = table.findIndex((bound) => amount <= bound);
  if (bracket === -1) bracket = rates.length - 1;
  const rate = Math.fround(rates[bracket]);
  const tax = Math.fround(rate * amount);
  return `The income taxes on a yearly income of $${amount.toFixed(2)} is $${tax.toFixed(2)} with a ${(rate * 100).toFixed(2)} % tax bracket rate.`;
}
