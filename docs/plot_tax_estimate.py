#!/usr/bin/env python3
"""Draws docs/tax-estimate.svg: the estimated tax over incomes 0 to 700000
for the four filing types, from the levorant command-line host's batch mode
(its CSV records, which hold the numbers each sentence shows).

    python3 docs/plot_tax_estimate.py [--check] [path/to/levorant] [output.svg]

With --check it writes nothing: it draws the chart and exits 1 if the file
differs from the drawing (docs_chart_test runs it so, so that the chart the
README shows is the host's as it is now).

Each panel shows one filing type; dashed lines mark where the rate shown in
the sentence changes, that is the bracket bounds, where the flat-rate
estimate jumps.
"""
import csv
import io
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ARGS = [arg for arg in sys.argv[1:] if arg != "--check"]
CHECK = len(ARGS) < len(sys.argv) - 1
HOST = Path(ARGS[0]) if len(ARGS) > 0 else ROOT / "out" / "default" / "levorant"
OUTPUT = Path(ARGS[1]) if len(ARGS) > 1 else ROOT / "docs" / "tax-estimate.svg"

MAX_INCOME = 700_000
STEP = 250
FILING_TYPES = [
    ("single", "1 Single", "#1f77b4"),
    ("joint", "2 Married filing jointly", "#d62728"),
    ("separate", "3 Married filing separately", "#2ca02c"),
    ("head", "4 Head of household", "#9467bd"),
]


def estimate(filing_type, incomes):
    """Runs the host once in batch mode; returns (income, tax, rate) rows, the
    numbers of each sentence as the host's CSV records give them."""
    text = "".join(f"{income}\n" for income in incomes)
    out = subprocess.run([str(HOST), "--format=csv", filing_type], input=text,
                         capture_output=True, text=True, check=True).stdout
    records = list(csv.DictReader(io.StringIO(out)))
    if len(records) != len(incomes):
        raise SystemExit(f"{len(records)} records for {len(incomes)} incomes")
    return [(float(r["income_dollars"]), float(r["tax_dollars"]), float(r["rate_percent"]))
            for r in records]


def panel(svg, left, top, w, h, label, colour, rows, tax_top):
    def x(income):
        return left + income / MAX_INCOME * w

    def y(tax):
        return top + h - tax / tax_top * h

    for income in range(0, MAX_INCOME + 1, 100_000):
        svg.append(f'<line x1="{x(income):.1f}" y1="{top}" x2="{x(income):.1f}" '
                   f'y2="{top + h}" stroke="#eee"/>')
        svg.append(f'<text x="{x(income):.1f}" y="{top + h + 16}" text-anchor="middle">'
                   f'{income // 1000}k</text>')
    for tax in range(0, tax_top + 1, 50_000):
        svg.append(f'<line x1="{left}" y1="{y(tax):.1f}" x2="{left + w}" y2="{y(tax):.1f}" '
                   'stroke="#eee"/>')
        svg.append(f'<text x="{left - 6}" y="{y(tax) + 4:.1f}" text-anchor="end">'
                   f'{tax // 1000}k</text>')
    # A segment per rate, a dashed line where the rate changes.
    segments = []
    for income, tax, rate in rows:
        if not segments or segments[-1][0] != rate:
            segments.append((rate, []))
        segments[-1][1].append((income, tax))
    for index, (rate, points) in enumerate(segments):
        path = " ".join(f"{x(i):.1f},{y(t):.1f}" for i, t in points)
        svg.append(f'<polyline points="{path}" fill="none" stroke="{colour}" '
                   'stroke-width="2"/>')
        start = points[0][0]
        if index:
            svg.append(f'<line x1="{x(start):.1f}" y1="{top}" x2="{x(start):.1f}" '
                       f'y2="{top + h}" stroke="#888" stroke-dasharray="3,3"/>')
        if x(points[-1][0]) - x(start) < 30:
            continue  # too narrow to label
        mid_income, mid_tax = points[len(points) // 2]
        svg.append(f'<text x="{x(mid_income):.1f}" y="{y(mid_tax) - 8:.1f}" '
                   f'text-anchor="middle" font-size="11" fill="{colour}">{rate:g}%</text>')
    svg.append(f'<rect x="{left}" y="{top}" width="{w}" height="{h}" fill="none" '
               'stroke="#444"/>')
    svg.append(f'<text x="{left + 8}" y="{top + 18}" font-weight="bold">{label}</text>')


def main():
    incomes = list(range(0, MAX_INCOME + 1, STEP))
    curves = [(label, colour, estimate(name, incomes)) for name, label, colour in FILING_TYPES]
    max_tax = max(tax for _, _, rows in curves for _, tax, _ in rows)
    tax_top = (int(max_tax / 50_000) + 1) * 50_000

    width, height = 1000, 650
    pw, ph = 400, 240
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" font-family="sans-serif" font-size="12">',
           f'<rect width="{width}" height="{height}" fill="white"/>',
           f'<text x="{width / 2}" y="26" text-anchor="middle" font-size="16">'
           'Estimated 2021 tax: the whole income times the rate of its one bracket</text>',
           f'<text x="{width / 2}" y="{height - 12}" text-anchor="middle">'
           'Yearly income ($); the estimated tax ($) on the vertical axes</text>']
    for index, (label, colour, rows) in enumerate(curves):
        left = 70 + (index % 2) * (pw + 90)
        top = 50 + (index // 2) * (ph + 60)
        panel(svg, left, top, pw, ph, label, colour, rows, tax_top)
    svg.append("</svg>")
    drawing = "\n".join(svg) + "\n"
    if CHECK:
        if not OUTPUT.exists() or OUTPUT.read_text() != drawing:
            raise SystemExit(f"{OUTPUT} is not the chart the host draws now: redraw it with "
                             f"python3 docs/plot_tax_estimate.py {HOST} {OUTPUT}")
        print(f"{OUTPUT} is the chart the host draws")
        return
    OUTPUT.write_text(drawing)
    print(f"wrote {OUTPUT}")


if __name__ == "__main__":
    main()
