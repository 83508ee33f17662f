#!/bin/sh
# Whole-program start-up with three full data files against three empty ones.
# Each run starts the program on a pseudo-terminal (script), answers the first
# prompt with Quit and Yes, and is timed from start to exit; nothing changed,
# so nothing is saved.
# Usage: bench/startup.sh PATH-TO-parvanta [RUNS]
set -eu
program=$(realpath "$1")
runs=${2:-20}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/full"
: > "$work/empty/golf.plr"; : > "$work/empty/golf.crs"; : > "$work/empty/golf.gam"

# Full files: 32767 records each, in list order, from a small generator.
python3 - "$work/full" <<'PY'
import struct, sys, os
d = sys.argv[1]
def name(s):
    b = s.encode()
    return bytes([len(b)]) + b + bytes(12 - len(b))
def real(v):  # exact for the halves used here
    if v == 0: return bytes(6)
    import math
    m, e = math.frexp(abs(v))
    f = int((m * 2 - 1) * 2**39)
    w = f | ((1 << 39) if v < 0 else 0)
    return bytes([e + 128]) + w.to_bytes(5, 'little')
n = 32767
with open(os.path.join(d, 'golf.plr'), 'wb') as p, open(os.path.join(d, 'golf.crs'), 'wb') as c, \
     open(os.path.join(d, 'golf.gam'), 'wb') as g:
    for i in range(n):
        first, last, course = 'First%05d' % i, 'Last%05d' % i, 'Course%05d' % i
        p.write(name(first) + name(last) + bytes(10))
        c.write(name(course) + real(70.5) + bytes(8))
        score = 70 + i % 40
        g.write(name(first) + name(last) + name(course) +
                struct.pack('<5h', 1 + i // 28 % 12, 1 + i % 28, 1950 + i // 336, score, 0) +
                real(score - 70.5) + bytes(1) + bytes(8))
PY

time_runs() {
  dir=$1
  start=$(date +%s%N)
  i=0
  while [ "$i" -lt "$runs" ]; do
    (cd "$dir" && printf 'qy' | TERM=xterm script -qfec "$program" /dev/null > /dev/null)
    i=$((i + 1))
  done
  end=$(date +%s%N)
  echo $(( (end - start) / runs / 1000 ))
}

empty=$(time_runs "$work/empty")
full=$(time_runs "$work/full")
echo "start-up and quit, empty files: ${empty} us"
echo "start-up and quit, full files:  ${full} us"
awk -v f="$full" -v e="$empty" 'BEGIN { printf "ratio full/empty: %.2f\n", f / e }'
