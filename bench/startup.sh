#!/bin/sh
# Whole-program figures, each against its budget, at the largest lists the
# files allow (32767 records each; 1000 players for the handicap update).
# Every start waits SPACING seconds (3 by default) after the last program
# ended, as a user starts a program: on a virtual machine freed memory goes
# back to the host within about two seconds, and starts that follow each
# other closely never see what filling it again costs. Each session runs on
# a fresh copy of its files. The median of RUNS runs is set against the
# budget, with the quartiles beside it.
#
#   first screen            start to the first screen: files in list order,
#                           in reverse order, shuffled
#   a command's answer      the confirming key to the settled screen: New
#                           player, course and game (Y), Delete a game (Y),
#                           List games on the screen (S, to the first page),
#                           Update handicaps for all typed ahead (H, A and
#                           Enter at once) and its Enter after a pause
#   one key                 one row scrolled in the game window, one letter
#                           echoed at a name prompt
#   save at Quit            Y of Quit to the exit, the three lists changed,
#                           against a plain write, sync and rename of the
#                           same bytes (bench/tools/save_floor) and a Quit
#                           with nothing to save
#   peak memory             against a curses program that reads the same
#                           files into memory (bench/tools/curses_floor)
#
# The program is driven directly on a pseudo-terminal (bench/tools/pty_clock,
# forkpty), never under script(1), whose own start-up is larger than the
# program's. A screen has settled at the last byte before 40 ms of quiet
# with the program asleep; a user's pause of 300 ms comes before each timed
# key. Where the program keeps
# a journal of confirmed changes, a confirmed change may take one frame and
# one sync (bench/tools/save_floor's appended entry); where it exports and
# imports CSV, each is timed as a whole process on the largest club, within
# the 100 ms of anything that reads whole files.
#
# Usage: bench/startup.sh [-q] BUILD-DIR [RUNS]
#   -q: a quick look, 3 runs (RUNS: 9 by default, about 6 minutes, 9 with CSV)
#   BUILD-DIR: a Release build with the benchmarks, for example
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPARVANTA_TESTS=OFF
#   SPACING (environment): seconds between starts
set -eu
quick=no
if [ "${1:-}" = -q ]; then
  quick=yes
  shift
fi
build=$(realpath "$1")
runs=${2:-9}
[ "$quick" = no ] || runs=${2:-3}
spacing=${SPACING:-3}
clock=$build/bench/pty_clock
wall=$build/bench/wall_clock
program=$build/parvanta

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files" "$work/runs" "$work/figures"
for kind in empty full reversed shuffled roomy handicaps; do
  mkdir "$work/files/$kind"
  "$build/bench/bench_files" "$kind" "$work/files/$kind"
done

export TERM=xterm-256color LC_ALL=C.UTF-8
marker=': Quit'
cr=$(printf '\r')
breakkey=$(printf '\003')
right=$(printf '\033OC')
home=$(printf '\033OH')
down=$(printf '\033OB')
frame=16700  # one display frame at 60 Hz, in microseconds

# A fresh copy of the files of KIND, as the directory of the next session.
fresh() {
  rm -rf "$work/session"
  cp -r "$work/files/$1" "$work/session"
}

# Waits SPACING seconds, then runs the command; its output goes to
# $work/out. A run that ends otherwise than expected stops the script.
spaced() {
  want=$1
  shift
  sleep "$spacing"
  "$@" > "$work/out" 2> "$work/err" || true
  code=$(awk '$1 == "exit" { print $2 }' "$work/out")
  if [ "$code" != "$want" ]; then
    echo "a run ended with ${code:-nothing}, not $want: $*" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
  fi
}

# Appends the value of LABEL in the last output to figure NAME.
keep() {
  value=$(awk -v label="$1" '$1 == label { print $2 }' "$work/out")
  case "$value" in
    '' | -*)
      echo "no figure for $1: the screen did not come" >&2
      cat "$work/out" >&2
      exit 1
      ;;
  esac
  echo "$value" >> "$work/figures/$2"
}

# "median q1 q3" of figure NAME, the quartiles interpolated between ranks.
quartiles() {
  sort -g "$work/figures/$1" | awk '
    { v[NR] = $1 }
    function at(p,   pos, low) {
      pos = 1 + (NR - 1) * p; low = int(pos)
      return low >= NR ? v[NR] : v[low] + (pos - low) * (v[low + 1] - v[low])
    }
    END { print at(0.5), at(0.25), at(0.75) }'
}

# Figures in a table: WHAT, the figure's NAME, its BUDGET (in its unit, or
# "-" for a figure shown for comparison), and the unit: us (shown in ms) or
# kB (shown in MB).
report() {
  set -- "$1" "$2" "$3" "$4" $(quartiles "$2")
  awk -v what="$1" -v budget="$3" -v unit="$4" -v m="$5" -v q1="$6" -v q3="$7" 'BEGIN {
    scale = unit == "us" ? 1000 : 1024; shown = unit == "us" ? "ms" : "MB"
    verdict = budget == "-" ? "" : m <= budget ? "pass" : "over"
    limit = budget == "-" ? "-" : sprintf("%.1f %s", budget / scale, shown)
    printf "%-52s %7.2f %s  (%.2f-%.2f)  %-9s %s\n", what, m / scale, shown, q1 / scale, q3 / scale,
      limit, verdict
  }'
}

# Whether the program keeps a journal: after a confirmed change and the
# break key, a file beside the data files that is none of them.
fresh empty
"$clock" -m "$marker" -s p -s "Ann$cr" -s "Lee$cr" -s y -k "$breakkey" "$work/session" "$program" \
  > /dev/null
journal=$(ls "$work/session" | grep -v -x -e golf.plr -e golf.crs -e golf.gam | head -n 1 || true)
# Whether it exports and imports CSV: an export of the empty player list.
exchange=no
if (cd "$work/session" && "$program" export players < /dev/null > /dev/null 2>&1); then
  exchange=yes
fi

i=0
while [ "$i" -lt "$runs" ]; do
  for kind in full reversed shuffled; do
    fresh "$kind"
    spaced 0 "$clock" -m "$marker" "$work/session" "$program"
    keep screen "screen-$kind"
    keep peak-kb "peak-$kind"
  done
  fresh full
  spaced 0 "$clock" -m "$marker" "$work/session" "$build/bench/curses_floor"
  keep screen screen-floor
  keep peak-kb peak-floor

  # Every command on the roomy club, then a Quit that saves all three
  # lists; then the plain save of the bytes it wrote.
  fresh roomy
  spaced 0 "$clock" -m "$marker" -p 300 \
    -s "$right$right$home" -t "down:$down" \
    -s p -t "letter:Z" -s "ed$cr" -s "Zulu$cr" -t "player:y" \
    -s c -s "Zeta Links$cr" -s "70.5$cr" -t "course:y" \
    -s g -s "6$cr" -s "15$cr" -s "90$cr" -s "100$cr" -s "100$cr" -s "85$cr" -t "game:y" \
    -s l -s "32766$cr" -s b -t "list:s" -s " " \
    -s h -s a -t "update-all:$cr" \
    -s d -s g -s "32767$cr" -t "delete:y" \
    -s q -x "save:y" "$work/session" "$program"
  for label in down letter player course game list update-all delete save peak-kb; do
    keep "$label" "$label"
  done
  # The keys did what they say: a player and a course more, a game added
  # and one deleted.
  sizes=$(cd "$work/session" && wc -c golf.plr golf.crs golf.gam | awk 'NR <= 3 { print $1 }' | xargs)
  if [ "$sizes" != "$((32767 * 36)) $((32767 * 27)) $((32766 * 64))" ]; then
    echo "the session over the roomy club saved files of $sizes bytes" >&2
    exit 1
  fi
  spaced 0 "$clock" -m "$marker" -p 300 -s q -x "quit:y" "$work/session" "$program"
  keep quit quit-unchanged
  sleep "$spacing"
  "$build/bench/save_floor" "$work/session" > "$work/out"
  keep write-sync-rename-us save-floor
  keep append-sync-us sync-floor

  # Update handicaps for all, 1000 players: typed ahead, and answered after
  # the question has been read for a second.
  fresh handicaps
  spaced 130 "$clock" -m "$marker" -t "update:ha$cr" -k "$breakkey" "$work/session" "$program"
  keep update update-ahead
  fresh handicaps
  spaced 130 "$clock" -m "$marker" -p 1000 -s h -s a -t "update:$cr" -k "$breakkey" \
    "$work/session" "$program"
  keep update update-paused

  if [ "$exchange" = yes ]; then
    fresh full
    for kind in players courses games handicaps; do
      spaced 0 "$wall" -o "$work/$kind.csv" "$work/session" "$program" export "$kind"
      keep wall "export-$kind"
    done
    fresh empty
    for kind in players courses games; do
      spaced 0 "$wall" "$work/session" "$program" import "$kind" "$work/$kind.csv"
      keep wall "import-$kind"
    done
  fi
  i=$((i + 1))
done

# The budgets that come from floors measured in the same runs. A save at
# Quit is timed to the exit, so its budget holds what a Quit with nothing to
# save takes besides the plain save's one and a half times.
save_budget=$( (quartiles save-floor && quartiles quit-unchanged) |
  awk '{ m[NR] = $1 } END { print 1.5 * m[1] + m[2] }')
memory_budget=$(quartiles peak-floor | awk '{ print 2 * $1 }')
confirmed=$frame
if [ -n "$journal" ]; then
  confirmed=$(quartiles sync-floor | awk -v f="$frame" '{ print f + $1 }')
fi

echo "median of $runs runs, quartiles in brackets, starts $spacing s apart"
printf '%-52s %10s  %-13s  %-9s %s\n' figure median quartiles budget verdict
report "first screen, files in list order" screen-full "$frame" us
report "first screen, files in reverse order" screen-reversed "$frame" us
report "first screen, files shuffled" screen-shuffled 100000 us
report "  a curses program reading the same files" screen-floor - us
report "New player, Y" player "$confirmed" us
report "New course, Y" course "$confirmed" us
report "New game, Y" game "$confirmed" us
report "Delete a game, Y" delete "$confirmed" us
report "List games on the screen, S to the first page" list "$frame" us
report "Update handicaps for all, typed ahead" update-ahead "$frame" us
report "Update handicaps for all, after a pause" update-paused "$frame" us
report "  the same, 32767 players of one game each" update-all "$frame" us
report "one key: a row scrolled in the game window" down 2000 us
report "one key: a letter echoed at a name prompt" letter 2000 us
report "save at Quit, three lists changed: Y to the exit" save "$save_budget" us
report "  Quit with nothing changed: Y to the exit" quit-unchanged - us
report "  a plain write, sync and rename of the same bytes" save-floor - us
report "  one entry appended and synced" sync-floor - us
report "peak memory, three full files, first screen" peak-full "$memory_budget" kB
report "peak memory, every command on full lists" peak-kb "$memory_budget" kB
report "  a curses program reading the same files" peak-floor - kB
if [ "$exchange" = yes ]; then
  for kind in players courses games handicaps; do
    report "export $kind, 32767 records" "export-$kind" 100000 us
  done
  for kind in players courses games; do
    report "import $kind, 32767 records into an empty list" "import-$kind" 100000 us
  done
fi
if [ -n "$journal" ]; then
  echo "a confirmed change may take one frame and one sync: the journal ($journal) is on"
fi
