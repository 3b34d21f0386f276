// Draws the estimate over the chart's incomes as SVG, at the size it is shown,
// so its text stays readable from a phone to a desktop.

import { dollars, libraryDollars } from './figures.js';
import { niceStep } from './scale.js';

const SVG = 'http://www.w3.org/2000/svg';

// Axis labels stay short: $250K, $1.25M, $1T; beyond the named sizes, $2.5E20.
const compactDollars = new Intl.NumberFormat('en-US', {
  style: 'currency',
  currency: 'USD',
  notation: 'compact',
  minimumFractionDigits: 0,
  maximumFractionDigits: 2,
});
const scientificDollars = new Intl.NumberFormat('en-US', {
  style: 'currency',
  currency: 'USD',
  notation: 'scientific',
  minimumFractionDigits: 0,
  maximumFractionDigits: 2,
});
const LARGEST_COMPACT = 1e15;
// "$99,999,999,999.99" at most beside the marker.
const LONGEST_MARKER_LABEL = 18;

function axisDollars(amount) {
  return (amount < LARGEST_COMPACT ? compactDollars : scientificDollars).format(amount);
}

function element(name, attributes = {}, parent = null) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (parent) parent.append(node);
  return node;
}

function text(content, attributes, parent) {
  const node = element('text', attributes, parent);
  node.textContent = content;
  return node;
}

// The room kept between a rate's label and the curve or another label.
const GAP = 3;

// Whether two boxes ({ x, y, width, height }) come within GAP of each other.
function overlap(a, b) {
  return a.x < b.x + b.width + GAP && b.x < a.x + a.width + GAP && a.y < b.y + b.height + GAP && b.y < a.y + a.height + GAP;
}

// The estimate's tax at an income, as the curve draws it: along a piece, and
// at the next piece's start between two pieces.
function taxAt(pieces, income) {
  const piece = pieces.find((candidate) => candidate.to >= income) ?? pieces.at(-1);
  if (income <= piece.from) return piece.start.tax;
  if (income >= piece.to) return piece.end.tax;
  return piece.start.tax + ((piece.end.tax - piece.start.tax) * (income - piece.from)) / (piece.to - piece.from);
}

function ticks(top, step) {
  const values = [];
  for (let value = 0; value <= top + step / 1e6; value += step) values.push(value);
  return values;
}

/** The rate as a person reads it: "22.00" becomes "22%". */
export function ratePercent(rateText) {
  return `${Number(rateText)}%`;
}

/**
 * Why the typed estimate has no place on the chart over `range`, or null
 * when it has one.
 */
export function markerNote(marker, range) {
  if (!Number.isFinite(marker.income)) return 'An infinite income has no place on the chart.';
  if (marker.income < range.from) return `Your income is below ${dollars(range.from)}, where the chart starts.`;
  if (marker.income > range.to) return `Your income is above ${dollars(range.to)}, where the chart ends.`;
  return null;
}

/**
 * Draws the chart into `svg`.
 * pieces: from estimateCurve; range: { from, to } in dollars;
 * marker: the typed estimate ({ income, tax, taxText }) or null.
 */
export function drawChart(svg, { pieces, range, marker, width }) {
  const height = Math.round(Math.min(380, Math.max(250, width * 0.56)));
  const narrow = width < 520;
  const margin = { top: 20, right: narrow ? 14 : 24, bottom: 34, left: narrow ? 46 : 58 };
  const plotWidth = width - margin.left - margin.right;
  const plotHeight = height - margin.top - margin.bottom;

  const taxTop = Math.max(...pieces.map((piece) => piece.end.tax));
  const yStep = niceStep(taxTop, narrow ? 4 : 5);
  const yTop = Math.ceil(taxTop / yStep) * yStep;
  const xStep = niceStep(range.to - range.from, narrow ? 4 : 7);

  const x = (amount) => margin.left + ((amount - range.from) / (range.to - range.from)) * plotWidth;
  const y = (tax) => margin.top + plotHeight - (tax / yTop) * plotHeight;

  svg.replaceChildren();
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.setAttribute('width', width);
  svg.setAttribute('height', height);

  const grid = element('g', { class: 'chart-grid' }, svg);
  const axisLabels = element('g', { class: 'chart-axis' }, svg);
  for (const tax of ticks(yTop, yStep)) {
    element('line', { x1: margin.left, x2: margin.left + plotWidth, y1: y(tax), y2: y(tax) }, grid);
    text(axisDollars(tax), { x: margin.left - 8, y: y(tax), 'text-anchor': 'end', 'dominant-baseline': 'middle' }, axisLabels);
  }
  for (const amount of ticks(range.to - range.from, xStep).map((d) => d + range.from)) {
    element('line', { x1: x(amount), x2: x(amount), y1: y(0), y2: y(0) + 5 }, grid);
    text(axisDollars(amount), { x: x(amount), y: margin.top + plotHeight + 20, 'text-anchor': 'middle', class: 'chart-x-tick' }, axisLabels);
  }

  // A guide at each jump, from the axis up to the higher rate's estimate.
  const jumps = element('g', { class: 'chart-jumps' }, svg);
  for (const [piece, next] of pieces.slice(0, -1).map((piece, i) => [piece, pieces[i + 1]])) {
    element('line', { x1: x(piece.to), x2: x(piece.to), y1: y(0), y2: y(next.start.tax) }, jumps);
  }

  // The estimate: a straight line over each piece; the short joins between
  // one piece's last dollar and the next one's first are the jumps.
  const points = pieces.flatMap((piece) => [
    [x(piece.from), y(piece.start.tax)],
    [x(piece.to), y(piece.end.tax)],
  ]);
  const line = points.map(([px, py], i) => `${i ? 'L' : 'M'}${px.toFixed(1)},${py.toFixed(1)}`).join('');
  element('path', { class: 'chart-area', d: `${line}L${x(range.to)},${y(0)}L${x(range.from)},${y(0)}Z` }, svg);
  element('path', { class: 'chart-line', d: line }, svg);

  // Each piece's rate where there is room to write it, ending over its own
  // piece: above the piece's middle or, where the rate does not fit there
  // (a narrow piece), ending just before the piece's right end, over the
  // lower piece before it; lifted where the curve would rise into it, which
  // it is kept above (the curve rises to the right, so its highest point
  // under a rate is under the rate's right end). The rates are placed from the
  // highest down. A place is taken only where the rate stays inside the chart,
  // clear of the rates already placed and away from the marker (whose label
  // needs the room); a rate with no such place is left out.
  const rates = element('g', { class: 'chart-rates' }, svg);
  const markerX = marker === null ? -Infinity : x(marker.income);
  const incomeAt = (px) => range.from + ((px - margin.left) / plotWidth) * (range.to - range.from);
  const placed = [];
  for (const piece of [...pieces].reverse()) {
    const left = x(piece.from);
    const right = x(piece.to);
    const labelY = y((piece.start.tax + piece.end.tax) / 2) - 10;
    const label = text(ratePercent(piece.rateText), {}, rates);
    const placedAt = (labelX, anchor) => {
      label.setAttribute('x', labelX);
      label.setAttribute('y', labelY);
      label.setAttribute('text-anchor', anchor);
      const box = label.getBBox();
      const lift = box.y + box.height + GAP - y(taxAt(pieces, incomeAt(box.x + box.width + GAP)));
      if (lift <= 0) return box;
      label.setAttribute('y', labelY - lift);
      return label.getBBox();
    };
    const clear = (box) =>
      box.x >= margin.left &&
      box.x + box.width <= width &&
      box.y >= 0 &&
      box.x + box.width >= left &&
      box.x + box.width <= right &&
      Math.abs(box.x + box.width / 2 - markerX) >= 70 &&
      !placed.some((other) => overlap(box, other));
    let box = null;
    for (const [labelX, anchor] of [[(left + right) / 2 - 12, 'middle'], [right - 5, 'end']]) {
      const tried = placedAt(labelX, anchor);
      if (clear(tried)) {
        box = tried;
        break;
      }
    }
    if (box === null) label.remove();
    else placed.push(box);
  }

  element('line', { class: 'chart-baseline', x1: margin.left, x2: margin.left + plotWidth, y1: y(0), y2: y(0) }, svg);

  if (marker === null) return;
  const group = element('g', { class: 'chart-marker', 'data-income': marker.income, 'data-tax': marker.tax }, svg);
  const note = markerNote(marker, range);
  if (note !== null) {
    text(note, { x: margin.left + plotWidth / 2, y: margin.top + 4, 'text-anchor': 'middle', 'dominant-baseline': 'hanging', class: 'chart-marker-note' }, group);
    return;
  }
  const mx = x(marker.income);
  const my = y(Math.min(marker.tax, yTop));
  element('line', { class: 'chart-marker-rule', x1: mx, x2: mx, y1: my, y2: margin.top + plotHeight }, group);
  element('circle', { class: 'chart-marker-dot', cx: mx, cy: my, r: 6 }, group);
  const onRight = mx < margin.left + plotWidth * 0.6;
  // The library's cents where they fit beside the marker; a longer amount
  // as the axes write it (the summary under the chart has it in full).
  const exact = libraryDollars(marker.taxText);
  const label = text(exact.length <= LONGEST_MARKER_LABEL ? exact : axisDollars(marker.tax), {
    x: onRight ? mx + 10 : mx - 10,
    y: Math.max(my - 12, margin.top + 10),
    'text-anchor': onRight ? 'start' : 'end',
    class: 'chart-marker-label',
  }, group);
  label.setAttribute('paint-order', 'stroke');
}
