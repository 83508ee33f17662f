#!/bin/sh
# Whole-process figures of the program on a pseudo-terminal, each a ratio to
# its floor measured in the same run. The two sides of a ratio run one after
# the other, RUNS times, and the ratio is taken pair by pair, so a machine
# that slows down or speeds up during the run moves both alike; the figures
# printed are the medians.
#
#   first screen, full files / empty files   three data files of 32767 records
#   first screen, empty files / curses        a 20-line curses program drawing
#                                             one screen (bench/tools)
#   peak memory at the first prompt, empty files / the same curses program
#   whole run, files reversed / in list order start, Quit, exit
#   Update handicaps for all, Enter / Down     1000 players, 32767 games: from
#                                             the Enter of "A" to the redrawn
#                                             screen, against one Down key in
#                                             the game window
#
# The program is driven directly (bench/tools/pty_clock, forkpty), never
# under script(1), whose own start-up is larger than the program's. A screen
# is drawn at the last byte before 40 ms of quiet. Nothing is saved: the runs
# end with Quit on unchanged lists, or with the break key.
# Usage: bench/startup.sh BUILD-DIR [RUNS]
#   BUILD-DIR: a Release build with the benchmarks, for example
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPARVANTA_TESTS=OFF
set -eu
build=$(realpath "$1")
runs=${2:-21}
clock=$build/bench/pty_clock
program=$build/parvanta
floor=$build/bench/curses_floor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for kind in empty full reversed handicaps; do
  mkdir "$work/$kind"
  "$build/bench/bench_files" "$kind" "$work/$kind"
done

export TERM=xterm-256color LC_ALL=C.UTF-8
marker=': Quit'
enter=$(printf '\r')
breakkey=$(printf '\003')
right=$(printf '\033OC')
home=$(printf '\033OH')
down=$(printf '\033OB')

# Field n of a pty_clock line; a run that ended otherwise than expected
# stops the script.
field() { echo "$1" | awk -v n="$2" '{ print $n }'; }
expect_exit() {
  code=$(echo "$1" | awk '{ print $NF }')
  if [ "$code" != "$2" ]; then
    echo "a run ended with $code, not $2: $1" >&2
    exit 1
  fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }
median() { sort -g "$work/$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

i=0
while [ "$i" -lt "$runs" ]; do
  full=$("$clock" -m "$marker" "$work/full" "$program")
  empty=$("$clock" -m "$marker" "$work/empty" "$program")
  bare=$("$clock" -m "$marker" "$work/empty" "$floor")
  expect_exit "$full" 0
  expect_exit "$empty" 0
  expect_exit "$bare" 0
  ratio "$(field "$full" 1)" "$(field "$empty" 1)" >> "$work/screen-full"
  ratio "$(field "$empty" 1)" "$(field "$bare" 1)" >> "$work/screen-empty"
  ratio "$(field "$empty" 3)" "$(field "$bare" 3)" >> "$work/memory"
  field "$full" 1 >> "$work/us-full"
  field "$empty" 1 >> "$work/us-empty"
  field "$bare" 1 >> "$work/us-bare"
  field "$empty" 3 >> "$work/kb-empty"
  field "$bare" 3 >> "$work/kb-bare"

  reversed=$("$clock" -a "$work/reversed" "$program")
  ordered=$("$clock" -a "$work/full" "$program")
  expect_exit "$reversed" 0
  expect_exit "$ordered" 0
  ratio "$(field "$reversed" 1)" "$(field "$ordered" 1)" >> "$work/whole"
  field "$reversed" 1 >> "$work/us-reversed"
  field "$ordered" 1 >> "$work/us-ordered"

  update=$("$clock" -m "$marker" -s ha -t "$enter" -k "$breakkey" "$work/handicaps" "$program")
  scroll=$("$clock" -m "$marker" -s "$right$right$home" -t "$down" -k "$breakkey" \
    "$work/handicaps" "$program")
  expect_exit "$update" 130
  expect_exit "$scroll" 130
  ratio "$(field "$update" 2)" "$(field "$scroll" 2)" >> "$work/update"
  field "$update" 2 >> "$work/us-update"
  field "$scroll" 2 >> "$work/us-down"
  i=$((i + 1))
done

echo "medians of $runs runs (ratio: medians of the pair by pair ratios)"
printf '%-58s %8s\n' "first screen, full files / empty files" "$(median screen-full)"
printf '%-58s %8s\n' "  (full, empty: us)" "$(median us-full) $(median us-empty)"
printf '%-58s %8s\n' "first screen, empty files / curses program" "$(median screen-empty)"
printf '%-58s %8s\n' "  (curses program: us)" "$(median us-bare)"
printf '%-58s %8s\n' "peak memory at the first prompt, empty files / curses" "$(median memory)"
printf '%-58s %8s\n' "  (empty, curses: kB)" "$(median kb-empty) $(median kb-bare)"
printf '%-58s %8s\n' "whole run, files in reverse order / in list order" "$(median whole)"
printf '%-58s %8s\n' "  (reversed, in order: us)" "$(median us-reversed) $(median us-ordered)"
printf '%-58s %8s\n' "Update handicaps for all, Enter / one Down key" "$(median update)"
printf '%-58s %8s\n' "  (Enter, Down: us)" "$(median us-update) $(median us-down)"
