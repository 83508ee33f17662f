#!/bin/sh
# Whole-process times of export and import at the largest lists the files
# allow (32767 players, courses and games, from bench/tools/bench_files):
# each export of the full club, each import of those exports into an empty
# directory, and the imports of players and courses with their rows
# shuffled (a member list in membership order), RUNS times, started a
# second apart as a user starts a command. Prints the median and the
# slowest run of each, in milliseconds.
# Usage: bench/exchange.sh BUILD-DIR [RUNS]
#   BUILD-DIR: a Release build with the benchmarks, for example
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPARVANTA_TESTS=OFF
set -eu
build=$(realpath "$1")
runs=${2:-11}
program=$build/parvanta
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/full"
"$build/bench/bench_files" full "$work/full"

# Milliseconds of one run of the command, its output to $out.
timed() {
  start=$(date +%s%N)
  "$@" >"$out" 2>/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

report() {
  sort -n | awk -v what="$1" '{ t[NR] = $1 } END { printf "%-26s median %4d ms, slowest %4d ms\n", what, t[int((NR + 1) / 2)], t[NR] }'
}

for kind in players courses games handicaps; do
  out=$work/$kind.csv
  for i in $(seq "$runs"); do sleep 1; timed "$program" -C "$work/full" export "$kind"; done |
    report "export $kind"
done
out=/dev/null
for kind in players courses games; do
  for i in $(seq "$runs"); do
    rm -rf "$work/copy" && mkdir "$work/copy"
    # The lists a games import needs are there first, as a user imports them.
    if [ "$kind" = games ]; then
      "$program" -C "$work/copy" import players "$work/players.csv" 2>/dev/null
      "$program" -C "$work/copy" import courses "$work/courses.csv" 2>/dev/null
    fi
    sleep 1
    timed "$program" -C "$work/copy" import "$kind" "$work/$kind.csv"
  done | report "import $kind"
done
# The same players and courses in an order drawn once (a fixed seed, so
# every run imports the same file), header first.
for kind in players courses; do
  { head -n 1 "$work/$kind.csv"
    tail -n +2 "$work/$kind.csv" | shuf --random-source="$work/$kind.csv"
  } > "$work/$kind-shuffled.csv"
done
for kind in players courses; do
  for i in $(seq "$runs"); do
    rm -rf "$work/copy" && mkdir "$work/copy"
    sleep 1
    timed "$program" -C "$work/copy" import "$kind" "$work/$kind-shuffled.csv"
  done | report "import $kind shuffled"
  file=golf.plr && [ "$kind" = courses ] && file=golf.crs
  cmp -s "$work/full/$file" "$work/copy/$file" &&
    echo "the shuffled $kind import to $file is the full club's, byte for byte"
done
cmp -s "$work/full/golf.gam" "$work/copy/golf.gam" && echo "the imported games file is the full club's, byte for byte"
