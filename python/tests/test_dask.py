"""The Dask recipe of docs/hosts.md: a CSV table read by dask.dataframe in
partitions and estimated with map_partitions over estimate_many on a
distributed.LocalCluster of two worker processes, equal row by row to what
the command-line host writes for the same table.

The host is the one that LEVORANT_HOST names (the build sets it); skipped,
with the reason, where Dask or the host is missing.
"""

from __future__ import annotations

import csv
import io
import os
import random
import subprocess
import tempfile
import unittest

import levorant

try:
    import dask.dataframe
    import distributed
    import pandas
except ImportError as error:  # pragma: no cover - depends on the machine
    MISSING = f"Dask is not installed ({error.name}: Debian's python3-dask and python3-distributed)"
else:
    MISSING = None

HOST = os.environ.get("LEVORANT_HOST")
ROWS = 200_000
STATUSES = ["1", "single", "Joint", "married-jointly", "3", "separate", "HEAD", "4", "head-of-household"]


def estimate_partition(partition):
    """One partition's estimates, with the partition's index."""
    return levorant.estimate_many(partition["status"], partition["income"])


def write_table(path: str) -> None:
    generator = random.Random(7)
    bounds = [9950, 19900, 40525, 86375, 164925, 209425, 314150, 523600, 628300, 14200, 54200]
    with open(path, "w", encoding="ascii", newline="") as out:
        out.write("status,income\n")
        for row in range(ROWS):
            status = "bogus" if row % 997 == 0 else generator.choice(STATUSES)
            kind = row % 5
            if kind == 0:
                income = "%.2f" % (generator.choice(bounds) + generator.uniform(-1.5, 1.5))
            elif kind == 1:
                income = str(generator.randrange(-10_000, 1_000_000))
            elif kind == 2:
                income = "%.3e" % generator.uniform(0, 2e6)
            elif kind == 3:
                income = repr(generator.uniform(0, 700_000))
            else:
                income = generator.choice(["50,000", "12abc", "x", "1e40", "0.005", ".5", "-0"])
            out.write(f"{status},\"{income}\"\n")


@unittest.skipIf(MISSING is not None, MISSING)
@unittest.skipIf(not HOST or not os.access(HOST, os.X_OK), "LEVORANT_HOST names no command-line host")
class DaskTest(unittest.TestCase):
    def test_map_partitions_on_a_local_cluster_equals_the_host(self):
        with tempfile.TemporaryDirectory() as folder:
            table = os.path.join(folder, "incomes.csv")
            write_table(table)
            size = os.path.getsize(table)
            frame = dask.dataframe.read_csv(table, dtype={"status": str, "income": str},
                                            keep_default_na=False, blocksize=size // 5)
            self.assertGreaterEqual(frame.npartitions, 4)
            meta = pandas.DataFrame({name: pandas.Series(dtype="float32")
                                     for name in ("income", "tax", "rate_percent")})
            with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                          dashboard_address=None) as cluster, \
                    distributed.Client(cluster) as client:
                self.assertEqual(len(client.scheduler_info()["workers"]), 2)
                estimates = frame.map_partitions(estimate_partition, meta=meta).compute()
            rows = pandas.read_csv(table, dtype=str, keep_default_na=False)

        # Each partition has an index of its own from 0: the rows in order.
        estimates = estimates.reset_index(drop=True)
        self.assertEqual(len(estimates), ROWS)
        # The host, once per status, over that status's incomes.
        shown = {}
        for status, group in rows.groupby("status"):
            if status == "bogus":
                self.assertTrue(estimates.loc[group.index].isna().all().all())
                continue
            run = subprocess.run([HOST, "--format=csv", status], input="\n".join(group["income"]) + "\n",
                                 capture_output=True, text=True, check=True)
            records = list(csv.DictReader(io.StringIO(run.stdout)))
            self.assertEqual(len(records), len(group))
            for row, record in zip(group.index, records):
                shown[row] = (record["income_dollars"], record["tax_dollars"], record["rate_percent"])
        self.assertGreater(len(shown), ROWS * 0.99)
        mine = {row: tuple("%.2f" % value for value in estimates.loc[row]) for row in shown}
        self.assertEqual(mine, shown)


if __name__ == "__main__":
    unittest.main()
