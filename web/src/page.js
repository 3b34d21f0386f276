// The page: estimates as the person types, and draws the estimate over the
// chart's incomes for the chosen filing type with the typed income marked.

import { estimate, taxCalculator, FilingType } from 'levorant';
import { CHART_INCOMES, estimateCurve } from './curve.js';
import { drawChart, markerNote, ratePercent } from './chart.js';
import { dollars, libraryDollars } from './figures.js';
import { niceStep } from './scale.js';

// The name in the list, and whose estimate the chart shows.
const FILING_TYPES = [
  [FilingType.Single, 'Single', 'a single filer'],
  [FilingType.MarriedJointly, 'Married filing jointly', 'a married couple filing jointly'],
  [FilingType.MarriedSeparately, 'Married filing separately', 'a married person filing separately'],
  [FilingType.HeadOfHousehold, 'Head of household', 'a head of household'],
];

// The status until there is something to estimate.
const PROMPT = 'Type a yearly income to see its estimate.';

const form = document.getElementById('estimate-form');
const filingTypeSelect = document.getElementById('filing-type');
const incomeInput = document.getElementById('income');
const sentenceOutput = document.getElementById('sentence');
const chartFrame = document.getElementById('chart-frame');
const chart = document.getElementById('chart');
const chartCaption = document.getElementById('chart-caption');
const chartSummary = document.getElementById('chart-summary');
const chartTable = document.getElementById('chart-table');

for (const [value, name] of FILING_TYPES) filingTypeSelect.add(new Option(name, String(value)));

// One curve per filing type and range, worked out the first time it is shown.
const curves = new Map();
const MOST_CURVES = 32;
function curveFor(filingType, range) {
  const key = `${filingType} ${range.to}`;
  if (!curves.has(key)) {
    if (curves.size >= MOST_CURVES) curves.clear();
    curves.set(key, estimateCurve(filingType, range));
  }
  return curves.get(key);
}

/**
 * The incomes to chart so that the typed income is on the chart: the usual
 * ones, or from 0 up to a round amount at or above a larger income (the
 * income's own dollar where the round amount is beyond what the library holds).
 */
function chartIncomesFor(filingType, typed) {
  const income = typed?.income;
  if (!Number.isFinite(income) || income <= CHART_INCOMES.to) return CHART_INCOMES;
  const step = niceStep(income, 7);
  // Never below the income, whatever the rounding of the product.
  const rounded = Math.max(Math.ceil(income / step) * step, Math.ceil(income));
  const atRounded = estimate(filingType, rounded);
  return { from: CHART_INCOMES.from, to: Number.isFinite(atRounded.income) ? rounded : Math.ceil(income) };
}

function describeCurve(pieces, typed, range) {
  const jumps = pieces.slice(0, -1).map((piece) => dollars(piece.to));
  const curve = `It rises in straight lines and jumps up just above ${jumps.join(', ')}, where a higher rate starts to apply to the whole income.`;
  if (typed === null) return curve;
  const note = markerNote(typed, range);
  if (note !== null) return `${curve} ${note}`;
  return `${curve} Your income, ${libraryDollars(typed.incomeText)}, is marked at a tax of ${libraryDollars(typed.taxText)}.`;
}

function fillTable(pieces) {
  chartTable.replaceChildren(
    ...pieces.map((piece) => {
      const row = document.createElement('tr');
      const cells = [
        `${dollars(piece.from)} to ${dollars(piece.to)}`,
        ratePercent(piece.rateText),
        libraryDollars(piece.end.taxText),
      ];
      for (const content of cells) row.insertCell().textContent = content;
      return row;
    }),
  );
}

/**
 * Shows the library's sentence as it is, with each number kept on one line
 * with its unit ("24.00 %"), which would otherwise wrap apart.
 */
function showSentence(sentence) {
  const parts = sentence.split(/(\S+ %)/);
  sentenceOutput.replaceChildren(
    ...parts.map((part, index) => {
      if (index % 2 === 0) return part;
      const unit = document.createElement('span');
      unit.className = 'unbroken';
      unit.textContent = part;
      return unit;
    }),
  );
}

let shown = null;

function update() {
  const filingType = Number(filingTypeSelect.value);
  // A field with nothing but blanks has nothing to estimate yet.
  const sentence = incomeInput.value.trim() === '' ? null : taxCalculator(filingType, incomeInput.value);
  if (sentence === null) sentenceOutput.textContent = PROMPT;
  else showSentence(sentence);
  sentenceOutput.classList.toggle('prompt', sentence === null);
  // The same estimate as numbers, with the sentence's texts of them.
  const typed = sentence === null ? null : estimate(filingType, incomeInput.value);

  const range = chartIncomesFor(filingType, typed);
  const pieces = curveFor(filingType, range);
  const chartKey = `${filingType} ${range.to}`;
  if (chartKey !== shown) {
    shown = chartKey;
    const whose = FILING_TYPES.find(([value]) => value === filingType)[2];
    chartCaption.textContent = `Estimated tax for ${whose}, on incomes from ${dollars(range.from)} to ${dollars(range.to)}`;
    fillTable(pieces);
  }
  chartSummary.textContent = describeCurve(pieces, typed, range);
  drawChart(chart, { pieces, range, marker: typed, width: chartFrame.clientWidth });
}

form.addEventListener('submit', (event) => event.preventDefault());
filingTypeSelect.addEventListener('change', update);
incomeInput.addEventListener('input', update);
// Redraws at the chart's new width (its height follows from the width).
let drawnWidth = chartFrame.clientWidth;
new ResizeObserver(() => {
  if (chartFrame.clientWidth === drawnWidth) return;
  drawnWidth = chartFrame.clientWidth;
  update();
}).observe(chartFrame);
update();
