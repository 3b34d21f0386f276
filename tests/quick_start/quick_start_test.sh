#!/usr/bin/env bash
# The first command of the README's Quick start, as a new user meets it:
# levorant.sh run from another folder on a fresh copy of the sources, which
# names the Debian package of whatever is missing, builds the library and the
# host quietly the first time (once, when many calls start together), and
# afterwards prints the host's output and nothing else, with the host's
# arguments, input and exit status.
#
#   quick_start_test.sh SOURCE-DIR SCRATCH-DIR
set -uo pipefail
source_dir=$1
scratch=$2

rm -rf "$scratch"
# A fresh copy, in a folder whose name has a blank: the test builds in the
# copy's out/, never in the real one. No build folder is copied (one with a
# CMakeCache.txt), wherever it lies: a build inside the sources, as Debian's
# obj-<triplet>/, holds this test's scratch folder and so the copy itself.
copy="$scratch/a copy"
mkdir -p "$copy" "$scratch/elsewhere" "$scratch/bin"
tar -C "$source_dir" --exclude-tag-all=CMakeCache.txt --exclude=./out --exclude=./.git \
  --exclude='./build*' \
  --exclude=node_modules --exclude=./web/dist --exclude=./js/levorant.wasm -cf - . |
  tar -C "$copy" -xf -
script=$copy/levorant.sh
cases=$source_dir/tests/data/cases.tsv

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run NAME COMMAND...: runs in the other folder; sets status, out and err.
run() {
  local name=$1
  shift
  (cd "$scratch/elsewhere" && "$@") >"$scratch/$name.out" 2>"$scratch/$name.err"
  status=$?
  out=$(cat "$scratch/$name.out")
  err=$(cat "$scratch/$name.err")
}

# The shared table's sentence for a filing type and an income text.
sentence() {
  awk -F'\t' -v type="$1" -v income="$2" '$1 == type && $2 == income { print $3; exit }' "$cases"
}

expect_refusal() { # NAME PACKAGE-TEXT
  [[ $status -ne 0 ]] || fail "$1: exit status 0"
  [[ -z $out ]] || fail "$1: printed on standard output: $out"
  [[ $err == *"$2"* ]] || fail "$1: standard error does not say \"$2\": $err"
}

expect_output() { # NAME EXPECTED-STDOUT [EXPECTED-STDERR]
  [[ $status -eq 0 ]] || fail "$1: exit status $status"
  [[ $out == "$2" ]] || fail "$1: standard output is not the expected lines: $out"
  [[ $err == "${3-}" ]] || fail "$1: standard error: $err"
}

# What is missing is named by its Debian package, before anything is built.
ln -s "$(command -v dirname)" "$scratch/bin/dirname"
run no_cmake env PATH="$scratch/bin" "$script" 1 5
expect_refusal no_cmake "apt-get install cmake"
ln -s "$(command -v cmake)" "$scratch/bin/cmake"
run no_compiler env -u CC -u CXX PATH="$scratch/bin" "$script" 1 5
expect_refusal no_compiler "apt-get install g++"
[[ ! -e $copy/out ]] || fail "a refused call left a build folder behind"

# A configure step that fails shows CMake's output and stops.
run broken_compiler env CXX=false "$script" 1 5
expect_refusal broken_compiler "is not able to compile"

# at_once NAME PATH: six first calls started together on the fresh copy, with
# PATH as given. One builds (after the failed call above) while the others
# wait for it, and it alone prints the one-line note on standard error; each
# prints its own sentence. The first call leaves standard input to the host
# and is made by a relative path with CDPATH set, where cd would print the
# folder it found.
at_once() {
  local name=$1 path=$2 incomes=(100000 9950 9951 40525 40526 86375) i notes=0
  local note="levorant.sh: building the library and the host into $copy/out/host (the first time only)"
  local pids=()
  # shellcheck disable=SC2016 # the inner shell expands $0 and $1
  (cd "$scratch/elsewhere" &&
    env CDPATH="$scratch" PATH="$path" sh -c 'cd "$0" && printf "%s\n" "$1" | "a copy/levorant.sh" 2' \
      "$scratch" "${incomes[0]}") >"$scratch/$name.0.out" 2>"$scratch/$name.0.err" &
  pids+=($!)
  for ((i = 1; i < ${#incomes[@]}; i++)); do
    (cd "$scratch/elsewhere" && env PATH="$path" "$script" 1 "${incomes[i]}") \
      >"$scratch/$name.$i.out" 2>"$scratch/$name.$i.err" &
    pids+=($!)
  done
  for ((i = 0; i < ${#incomes[@]}; i++)); do
    wait "${pids[i]}"
    status=$?
    out=$(cat "$scratch/$name.$i.out")
    err=$(cat "$scratch/$name.$i.err")
    if [[ $err == "$note" ]]; then
      notes=$((notes + 1))
      err=
    fi
    expect_output "$name call $i" "$(sentence $((i ? 1 : 2)) "${incomes[i]}")" ""
  done
  ((notes == 1)) || fail "$name: $notes calls printed the note of the first build"
}
at_once first "$PATH"
run second "$script" 2 100000
expect_output second "$(sentence 2 100000)"
[[ -x $copy/out/host/levorant ]] || fail "the host is not in the copy's out/host"
[[ ! -e $copy/out/host/tests ]] || fail "the Quick start build configured the tests"

# Arguments pass unchanged (a blank inside one, a leading dash), so does
# standard input; the exit status and the error output are the host's.
run arguments "$script" 1 "50,000" "-5000" "7.5e4 dollars"
expect_output arguments "$(sentence 1 50,000)
$(sentence 1 -5000)
$(sentence 1 '7.5e4 dollars')"
# shellcheck disable=SC2016 # the inner shell expands $0
run input sh -c 'printf "9950\n9951\n" | "$0" single' "$script"
expect_output input "$(sentence 1 9950)
$(sentence 1 9951)"
run usage "$script" 9 5
[[ $status -eq 2 && -z $out && $err == levorant:* ]] ||
  fail "usage error: status $status, output $out, error $err"
run strict "$script" --strict 1 abc
[[ $status -eq 1 && $out == "$(sentence 1 abc)" && $err == 'levorant: argument 3: "abc"'* ]] ||
  fail "strict report: status $status, output $out, error $err"

# A changed source is rebuilt as quietly; a build that fails shows why.
touch "$copy/src/calculator/tax_calculator.cpp"
run rebuilt "$script" 4 400000
expect_output rebuilt "$(sentence 4 400000)"
cp "$copy/cli/program/main.cpp" "$scratch/main.cpp.saved"
echo '#error quick start: a source that does not compile' >>"$copy/cli/program/main.cpp"
run build_error "$script" 1 5
expect_refusal build_error "a source that does not compile"
cp "$scratch/main.cpp.saved" "$copy/cli/program/main.cpp"
run repaired "$script" 1 9950
expect_output repaired "$(sentence 1 9950)"

# Where there is no flock(1), as on macOS, the lock is a folder that mkdir
# makes: the same six first calls, with a PATH that has all but flock. A lock
# folder left by a process that is gone stops the call, naming the folder.
without_flock=$scratch/without-flock
mkdir "$without_flock"
IFS=: read -ra path_folders <<<"$PATH"
for folder in "${path_folders[@]}"; do
  for program in "$folder"/*; do
    name=${program##*/}
    [[ $name == flock || -e $without_flock/$name || ! -x $program ]] ||
      ln -s "$program" "$without_flock/$name"
  done
done
rm -rf "$copy/out"
at_once first_without_flock "$without_flock"
[[ ! -e $copy/out/host.building ]] || fail "the lock folder is left after the calls"
sh -c 'exit 0' &
gone=$!
wait "$gone"
mkdir "$copy/out/host.building"
echo "$gone" >"$copy/out/host.building/pid"
run stale_lock env PATH="$without_flock" "$script" 1 5
expect_refusal stale_lock "$copy/out/host.building is left by a build that was stopped (process $gone is gone)"
rm -rf "$copy/out/host.building"

# The tests need GoogleTest, and say so when it is missing.
run no_gtest cmake -S "$copy" -B "$scratch/gtest" -DLEVORANT_GTEST_FROM_SOURCE=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
[[ $status -ne 0 && $err == *"install libgtest-dev"* ]] || fail "no GoogleTest: status $status, error $err"

if ((failures)); then
  echo "quick_start_test: $failures failed" >&2
  exit 1
fi
echo "quick_start_test: passed"
