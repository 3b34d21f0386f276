// The flat estimate over a range of whole-dollar incomes, as straight pieces
// of one rate each, found by asking the library: the range is sampled, and
// every change of rate between two samples is pinned to the last whole dollar
// of the lower rate by bisection.

import { estimate } from 'levorant';

/** The incomes the chart covers unless a typed income needs more, in whole dollars. */
export const CHART_INCOMES = Object.freeze({ from: 0, to: 700000 });

/** Spacing of the first samples, in dollars: at least this ... */
const SAMPLE_STEP = 1000;
/** ... and no more samples than this over a wider range. */
const MOST_SAMPLES = 700;

/**
 * Where the rate changes in [low, high], where low is in the bracket
 * `bracket` and high in another: { last, next }, the last whole dollar of
 * low's rate and the first amount of the next one (last + 1 wherever amounts
 * are whole dollars apart, that is below 2^53).
 */
function rateChange(filingType, low, high, bracket) {
  for (;;) {
    const middle = low + Math.floor((high - low) / 2);
    if (middle === low || middle === high) return { last: low, next: high };
    if (estimate(filingType, middle).bracket === bracket) low = middle;
    else high = middle;
  }
}

/**
 * The pieces of the estimate for one filing type over [from, to]:
 * [{ from, to, rateText, start, end }], where start and end are the
 * library's estimates at the piece's first and last whole dollar. (An
 * amount goes to the library as a number, which it reads as String()
 * writes it: large amounts as 1e+21, read as written.)
 */
export function estimateCurve(filingType, { from, to } = CHART_INCOMES) {
  const step = Math.max(SAMPLE_STEP, Math.ceil((to - from) / MOST_SAMPLES));
  const pieces = [];
  let start = estimate(filingType, from);
  let pieceFrom = from;
  let previous = from;
  for (let dollars = from; ; ) {
    dollars = Math.min(dollars + step, to);
    const sample = estimate(filingType, dollars);
    // Several changes of rate may fall between two samples: take them one by one.
    while (sample.bracket !== start.bracket) {
      const { last, next } = rateChange(filingType, previous, dollars, start.bracket);
      pieces.push({ from: pieceFrom, to: last, rateText: start.rateText, start, end: estimate(filingType, last) });
      pieceFrom = next;
      previous = next;
      start = estimate(filingType, pieceFrom);
    }
    previous = dollars;
    if (dollars === to) {
      pieces.push({ from: pieceFrom, to, rateText: start.rateText, start, end: sample });
      return pieces;
    }
  }
}
