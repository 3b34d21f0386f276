#!/usr/bin/env bash
# Performance: instructions per call against the straightforward C-library
# port and the linearity of long texts (callgrind), the proofs that the
# hand-written conversions equal the C library's and that no floating-point
# environment changes a sentence (natively, on every thread), and the
# wall-time benchmarks for the record. Build directory: out/perf-ci.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
# time: GNU time, for the host's peak memory on a long line.
# python3-dev, python3-numpy: the Python package's benchmark.
ensure_packages cmake g++ libgtest-dev libbenchmark-dev valgrind libfast-float-dev time \
  python3-dev python3-numpy

build=out/perf-ci
SECONDS=0
cmake -S . -B "$build" --fresh -DCMAKE_BUILD_TYPE=Release -DLEVORANT_BUILD_TESTS=ON \
  -DLEVORANT_BUILD_BENCHMARKS=ON -DLEVORANT_WARNINGS_AS_ERRORS=ON
cmake --build "$build" -j4 --target levorant_callgrind_driver levorant_benchmark \
  levorant_format_proof levorant_reader_proof levorant_fp_environment_proof levorant_read_income_proof levorant \
  levorant_python levorant_python_files

echo "== instructions per call (callgrind)"
bash benchmarks/callgrind.sh "$build"
bash benchmarks/batch_callgrind.sh "$build"
bash benchmarks/batch_memory.sh "$build" 64

# Every float bit pattern takes about 50 CPU minutes of snprintf (4 minutes
# on 15 threads): all of them with eight threads or more, else every 8th
# pattern plus every power of two and every exact half cent.
threads=$(nproc)
stride=1
((threads >= 8)) || stride=8
echo "== FormatFixed2 against snprintf(\"%.2f\"), $threads threads"
"$build/levorant_format_proof" --threads "$threads" --stride "$stride"

echo "== ReadDecimal against strtod, generated texts, $threads threads"
"$build/levorant_reader_proof" --threads "$threads" --texts 100000000

# Every 256th float bit pattern in every floating-point environment a host
# may set takes about 3.5 CPU minutes (26 s on 15 threads): with fewer than
# eight threads every 4096th (about 12 CPU seconds).
env_stride=256
((threads >= 8)) || env_stride=4096
echo "== sentences in every floating-point environment, $threads threads"
"$build/levorant_fp_environment_proof" --threads "$threads" --stride "$env_stride"

# Rating a binary income as the number equals rating the text Python's
# str() writes for it (the Python package's columns of numbers): each float
# pattern and the doubles around its rounding boundary take about 5 CPU
# microseconds, so all 2^32 about 6 CPU hours. With eight threads or more
# every 31st pattern (about 11 CPU minutes), else every 331st (about a
# CPU minute); the whole run is `levorant_read_income_proof --stride 1`.
income_stride=331
((threads >= 8)) && income_stride=31
echo "== binary incomes rated as numbers and as their text, $threads threads"
"$build/levorant_read_income_proof" --threads "$threads" --stride "$income_stride"

echo "== wall time per call (Google Benchmark; informative, not a check)"
"$build/levorant_benchmark" --benchmark_min_time=0.1

echo "== the Python package beside pure Python (informative, not a check)"
PYTHONPATH="$build/python" /usr/bin/python3 benchmarks/python_benchmark.py

echo "== performance: ${SECONDS} s"
