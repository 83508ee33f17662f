#!/bin/sh
# Terminal traffic: the bytes Parvanta sends to an xterm-256color terminal
# for one typed letter and for one row scrolled in the game window, against
# what the pager less -S sends for one line down over the same game rows.
# Each program runs on an 80x25 pseudo-terminal driven by a small forkpty
# program (bench/terminal_traffic/pty_bytes.cpp, built here with c++); a key's
# bytes are those that arrive before the next 150 ms of quiet.
# Usage: bench/terminal_bytes.sh PATH-TO-parvanta [TERM]
set -eu
program=$(realpath "$1")
term=${2:-xterm-256color}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -O2 -std=c++20 "$here/terminal_traffic/pty_bytes.cpp" -o "$work/pty_bytes"

# 2000 games of 40 players on 12 courses, with handicaps, and the same games
# as the game window's rows in a text file for the pager.
mkdir "$work/club"
python3 - "$work/club" "$work/rows.txt" <<'PY'
import math, os, struct, sys
d, rows_path = sys.argv[1], sys.argv[2]
def name(s):
    b = s.encode()
    return bytes([len(b)]) + b + bytes(12 - len(b))
def real(v):  # exact for the halves used here
    if v == 0: return bytes(6)
    m, e = math.frexp(abs(v))
    f = int((m * 2 - 1) * 2**39)
    return bytes([e + 128]) + (f | ((1 << 39) if v < 0 else 0)).to_bytes(5, 'little')
firsts = ['Christopher', 'Ann', 'Bartholomew', 'Jo', 'Margaret', 'Lee', 'Alexandra', 'Tom']
lasts = ['Montgomery', 'Smith', 'Fitzgerald', 'Ng', 'Abernathy']
players = [(firsts[i % 8], lasts[i % 5] + ('' if i < 5 else chr(97 + i % 26))) for i in range(40)]
courses = ['Pine Valley', 'Oakmont', 'St Andrews', 'Royal Birkda', 'Muirfield', 'Carnoustie',
           'Augusta', 'Merion', 'Shinnecock', 'Baltusrol', 'Winged Foot', 'Pebble Beach']
players.sort(key=lambda p: (p[1], p[0]))
with open(os.path.join(d, 'golf.plr'), 'wb') as f:
    for first, last in players: f.write(name(first) + name(last) + bytes(10))
with open(os.path.join(d, 'golf.crs'), 'wb') as f:
    for c in sorted(courses): f.write(name(c) + real(71.5) + bytes(8))
rows = []
with open(os.path.join(d, 'golf.gam'), 'wb') as f:
    for i in range(2000):
        first, last = players[i % 40]
        course = courses[i % 12]
        month, day, year = 1 + i // 28 % 12, 1 + i % 28, 1980 + i // 336
        score, diff, hcp, status = 72 + i % 30, 0.5 + i % 30, 3 + i % 25, 2 + i % 2
        f.write(name(first) + name(last) + name(course) +
                struct.pack('<5h', month, day, year, score, hcp) + real(diff) +
                bytes([status]) + bytes(8))
        player = (first + ' ' + last)[:17]
        column = '%5d%s' % (hcp, '*' if status == 2 else ' ')
        rows.append('%4d. %2d/%2d/%4d   %-20s%-12s%4d    %5.1f  %s    ' %
                    (i + 1, month, day, year, player, course, score, diff, column))
with open(rows_path, 'w') as f:
    f.write('\n'.join(rows) + '\n')
PY

# The mean of the numbers after the keys whose label is $1.
mean() { awk -v key="$1" '$1 == key { s += $2; n++ } END { printf "%.1f", s / n }'; }
# The same over the single letters typed.
mean_letters() { awk '$1 ~ /^[a-j]$/ { s += $2; n++ } END { printf "%.1f", s / n }'; }

# The keys as this terminal type sends them (its description's sequences),
# written with \e for the driver.
key() { tput -T"$term" "$1" | sed 's/\x1b/\\e/g'; }
right=$(key kcuf1) home=$(key khome) down=$(key kcud1)
[ -n "$home" ] || home='\e[1~'

cd "$work/club"
# New player: ten letters typed at the name prompt.
letters=$(TERM=$term LANG=C.UTF-8 LC_ALL=C.UTF-8 "$work/pty_bytes" 150 p a b c d e f g h i j \
  -- "$program" | mean_letters)
# The game window: Right twice to choose it, Home, then ten rows down.
scroll=$(TERM=$term LANG=C.UTF-8 LC_ALL=C.UTF-8 "$work/pty_bytes" 150 "$right" "$right" "$home" \
  "$down" "$down" "$down" "$down" "$down" "$down" "$down" "$down" "$down" "$down" \
  -- "$program" | mean "$down")
# The pager over the same rows: j is its one line down; the Down key also
# echoes its bytes on the pager's prompt line.
pager=$(TERM=$term "$work/pty_bytes" 150 j j j j j j j j j j -- less -S "$work/rows.txt" | mean j)
pagerDown=$(TERM=$term "$work/pty_bytes" 150 "$down" "$down" "$down" "$down" "$down" \
  -- less -S "$work/rows.txt" | mean "$down")

echo "terminal: $term"
echo "typed letter:              $letters bytes"
echo "game window, one row down: $scroll bytes"
echo "less -S, j:                $pager bytes"
echo "less -S, Down key:         $pagerDown bytes"
awk -v s="$scroll" -v p="$pager" -v d="$pagerDown" \
  'BEGIN { printf "scroll against less j: %.2f, against less Down: %.2f\n", s / p, s / d }'
