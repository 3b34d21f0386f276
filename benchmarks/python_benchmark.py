"""Speed of the levorant Python package beside a straightforward
pure-Python estimate, as ratios measured in one run (a benchmark, not a
test: it checks nothing but that both give the same results).

    PYTHONPATH=out/default/python /usr/bin/python3 benchmarks/python_benchmark.py [--dask]

Needs NumPy; --dask also measures a Dask LocalCluster of four worker
processes against one over a 10 M-row table (a few minutes).
"""

from __future__ import annotations

import argparse
import bisect
import math
import os
import platform
import random
import struct
import sys
import tempfile
import threading
import time

import numpy

import levorant

# The straightforward estimate in pure Python: float32 through struct, the
# 2021 table, %-formatting.
_F32 = struct.Struct("f")
_BOUNDS = {1: (9950, 40525, 86375, 164925, 209425, 523600),
           2: (19900, 81050, 172750, 329850, 418850, 628300),
           3: (9950, 40525, 86375, 164925, 209425, 314150),
           4: (14200, 54200, 86350, 164900, 209400, 523600)}
_RATES = (0.10, 0.12, 0.22, 0.24, 0.32, 0.35, 0.37)


def _f32(value: float) -> float:
    return _F32.unpack(_F32.pack(value))[0]


def pure_estimate(filing_type: int, income) -> tuple[float, float, float]:
    amount = _f32(float(income))
    bracket = bisect.bisect_left(_BOUNDS[filing_type], math.ceil(amount))
    rate = _f32(_RATES[bracket])
    return amount, _f32(rate * amount), _f32(rate * _f32(100.0))


def pure_tax_calculator(filing_type: int, income) -> str:
    amount, tax, percent = pure_estimate(filing_type, income)
    return ("The income taxes on a yearly income of $%.2f is $%.2f with a %.2f %% tax bracket rate."
            % (amount, tax, percent))


def best_of(repeats: int, work) -> float:
    """The shortest of `repeats` runs of work(), in seconds."""
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def incomes_of(count: int, seed: int) -> numpy.ndarray:
    generator = numpy.random.default_rng(seed)
    return numpy.round(generator.uniform(0, 700_000, count), 2)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dask", action="store_true", help="also Dask: four workers against one, 10 M rows")
    arguments = parser.parse_args()
    print(f"levorant {levorant.__version__} from {levorant._levorant.__file__}")
    print(f"Python {platform.python_version()}, NumPy {numpy.__version__}, {platform.machine()}, "
          f"{os.cpu_count()} CPUs, {platform.processor() or platform.platform()}")

    sample = incomes_of(200_000, 1)
    texts = [repr(float(x)) for x in sample]
    pure_rows = list(zip([1, 2, 3, 4] * (len(texts) // 4), texts))
    # The two agree on these incomes (a benchmark that compares unlike work measures nothing).
    for filing_type, text in pure_rows[:20_000]:
        assert pure_tax_calculator(filing_type, text) == levorant.tax_calculator(filing_type, text), text
    pure_call = best_of(3, lambda: [pure_tax_calculator(t, x) for t, x in pure_rows]) / len(pure_rows)
    pure_numbers = best_of(3, lambda: [pure_estimate(t, x) for t, x in pure_rows]) / len(pure_rows)
    tax_calculator = levorant.tax_calculator
    call = best_of(3, lambda: [tax_calculator(t, x) for t, x in pure_rows]) / len(pure_rows)
    estimate = levorant.estimate
    one_estimate = best_of(3, lambda: [estimate(t, x) for t, x in pure_rows]) / len(pure_rows)

    million = incomes_of(1_000_000, 2)
    million_texts = [repr(float(x)) for x in million]
    types = numpy.array([1, 2, 3, 4] * 250_000, dtype=numpy.int32)
    got = levorant.estimate_many(types[:20_000], million[:20_000])
    for row in range(0, 20_000, 97):
        assert pure_estimate(int(types[row]), repr(float(million[row]))) == (
            got["income"][row], got["tax"][row], got["rate_percent"][row])
    many_float64 = best_of(5, lambda: levorant.estimate_many(types, million)) / len(million)
    many_texts = best_of(3, lambda: levorant.estimate_many(types, million_texts)) / len(million)
    many_list_floats = best_of(3, lambda: levorant.estimate_many(types, million.tolist())) / len(million)

    arrays = [incomes_of(1_000_000, 10 + k) for k in range(4)]
    one_thread = best_of(3, lambda: [levorant.estimate_many(types, a) for a in arrays])

    def four_threads() -> None:
        threads = [threading.Thread(target=levorant.estimate_many, args=(types, a)) for a in arrays]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    threaded = best_of(3, four_threads)

    def line(what: str, seconds: float, against: float, limit: str) -> None:
        print(f"| {what} | {seconds * 1e9:,.1f} ns | {seconds / against:.4f} | {limit} |")

    print()
    print(f"pure Python: sentence {pure_call * 1e9:,.0f} ns per call, numbers {pure_numbers * 1e9:,.0f} ns")
    print()
    print("| call | time per row | × the pure-Python sentence | target |")
    print("|---|---:|---:|---|")
    line("`tax_calculator(type, str)`", call, pure_call, "≤ 0.25")
    line("`estimate(type, str)`", one_estimate, pure_call, "")
    line("`estimate_many`, 1 M float64 NumPy array", many_float64, pure_call, "≤ 0.02")
    line("`estimate_many`, 1 M list of str", many_texts, pure_call, "≤ 0.1")
    line("`estimate_many`, 1 M list of float", many_list_floats, pure_call, "")
    print()
    print(f"four 1 M arrays: one thread {one_thread * 1e3:.1f} ms, four threads {threaded * 1e3:.1f} ms: "
          f"{one_thread / threaded:.2f} × as fast (target ≥ 2.5)")

    print()
    byte_orders(types, million)
    print()
    beside_a_busy_thread(types, million_texts, million)

    if arguments.dask:
        dask_workers()


def byte_orders(types: numpy.ndarray, incomes: numpy.ndarray) -> None:
    """A column of numbers in another byte order or another size, per row,
    against the native float64 column (the bound: at most 3 times)."""
    native = best_of(5, lambda: levorant.estimate_many(types, incomes)) / len(incomes)
    print("| column | time per row | × native float64 | target |")
    print("|---|---:|---:|---|")
    print(f"| float64, native | {native * 1e9:.1f} ns | 1 | |")
    with numpy.errstate(over="ignore"):
        for dtype in (">f8", "<f4", ">f4", "<f2", ">f2", "<i8", ">i8", ">u4"):
            column = incomes.astype(dtype)
            seconds = best_of(5, lambda: levorant.estimate_many(types, column)) / len(incomes)
            print(f"| {numpy.dtype(dtype).str} | {seconds * 1e9:.1f} ns | {seconds / native:.2f} | ≤ 3 |")


def beside_a_busy_thread(types: numpy.ndarray, texts: list, incomes: numpy.ndarray) -> None:
    """estimate_many over columns of objects while another Python thread
    counts in a loop: the call's time against the same call alone (the
    bound: at most 2 times), the other thread's pace meanwhile against its
    pace alone (the bound: at least half), and the longest that a thread
    beside the call waited for the GIL between two turns of its loop."""
    floats = incomes.tolist()
    series = None
    try:
        import pandas

        series = pandas.Series(texts, dtype=object)
    except ImportError:
        pass
    running = [True]
    counted = [0]

    def busy() -> None:
        count = 0
        while running[0]:
            count += 1
        counted[0] = count

    def busy_pace(seconds: float, work=None) -> tuple[float, float]:
        """The busy thread's iterations per second, and the time of `work`
        (best of three) while it runs; with no work, it runs alone."""
        running[0] = True
        thread = threading.Thread(target=busy)
        start = time.perf_counter()
        thread.start()
        took = math.inf
        if work is None:
            time.sleep(seconds)
        else:
            took = best_of(3, work)
        running[0] = False
        thread.join()
        return counted[0] / (time.perf_counter() - start), took

    def longest_wait(work) -> float:
        """The longest time between two turns of a busy thread's loop while
        `work` runs three times, in seconds."""
        longest = [0.0]
        running[0] = True

        def timed() -> None:
            last = time.perf_counter()
            while running[0]:
                now = time.perf_counter()
                longest[0] = max(longest[0], now - last)
                last = now

        thread = threading.Thread(target=timed)
        thread.start()
        time.sleep(0.01)
        for _ in range(3):
            work()
        running[0] = False
        thread.join()
        return longest[0]

    pace_alone, _ = busy_pace(0.5)
    print(f"a busy Python thread alone: {pace_alone / 1e6:.1f} M iterations a second; "
          f"switch interval {sys.getswitchinterval() * 1e3:g} ms")
    print("| 1 M rows | alone | beside the busy thread | × alone (target ≤ 2) | the busy thread's pace (target ≥ 0.5) "
          "| its longest wait |")
    print("|---|---:|---:|---:|---:|---:|")
    columns = [("list of str", texts), ("list of float", floats)]
    if series is not None:
        columns.append(("Series of str (object)", series))
    for name, column in columns:
        alone = best_of(3, lambda: levorant.estimate_many(types, column))
        pace, beside = busy_pace(0, lambda: levorant.estimate_many(types, column))
        wait = longest_wait(lambda: levorant.estimate_many(types, column))
        print(f"| {name} | {alone * 1e3:.1f} ms | {beside * 1e3:.1f} ms | {beside / alone:.2f} | "
              f"{pace / pace_alone:.2f} | {wait * 1e3:.1f} ms |")


def dask_workers() -> None:
    """Four worker processes against one over a 10 M-row CSV table."""
    import dask.dataframe
    import distributed

    rows = 10_000_000
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "incomes.csv")
        generator = numpy.random.default_rng(3)
        statuses = numpy.array(["1", "single", "joint", "3", "head", "married-separately"])
        with open(table, "w", encoding="ascii") as out:
            out.write("status,income\n")
            for start in range(0, rows, 1_000_000):
                status = statuses[generator.integers(0, len(statuses), 1_000_000)]
                income = numpy.round(generator.uniform(0, 700_000, 1_000_000), 2)
                out.write("\n".join(f"{s},{i!r}" for s, i in zip(status, income.tolist())))
                out.write("\n")
        for workers in (1, 4):
            with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                          dashboard_address=None) as cluster, distributed.Client(cluster):
                frame = dask.dataframe.read_csv(table, dtype={"status": str, "income": str}, blocksize="16MB")

                def estimate_partition(part):
                    return levorant.estimate_many(part["status"], part["income"])

                meta = {"income": "f4", "tax": "f4", "rate_percent": "f4"}
                start = time.perf_counter()
                total = frame.map_partitions(estimate_partition, meta=meta)["tax"].sum().compute()
                seconds = time.perf_counter() - start
                print(f"Dask, {workers} worker process{'es' if workers > 1 else ''}: {rows:,} rows in "
                      f"{seconds:.2f} s ({frame.npartitions} partitions; tax sum {total:,.0f})")


if __name__ == "__main__":
    sys.exit(main())
