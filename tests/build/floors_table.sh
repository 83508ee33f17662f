#!/usr/bin/env bash
# The table of floors in docs/architecture.md shows src/floors.txt: the same
# floors in the same order, each with its library and the floors it stands
# on. On a difference it prints the rows the list asks for.
#   floors_table.sh FLOORS_TXT ARCHITECTURE_MD
set -euo pipefail
set -f
list="$1"
doc="$2"

# The list, one "folder|library|stands on" line per floor.
from_list() {
  sed 's/#.*//' "$list" | while read -r folder library on; do
    [ -n "$folder" ] || continue
    set -- $on  # one space between the floors, however the list aligns them
    echo "$folder|$library|$*"
  done
}

# The table's rows in the same form: `src/x` | `lib` | `a`, `b` (or
# "nothing", or "every floor below" for *).
from_doc() {
  grep -E '^\| `src/' "$doc" | while IFS='|' read -r _ folder library on _; do
    folder="$(echo "$folder" | tr -d '` ')"
    library="$(echo "$library" | tr -d '` ')"
    on="$(echo "$on" | sed 's/^ *//; s/ *$//')"
    case "$on" in
      nothing) on="" ;;
      "every floor below") on="*" ;;
      *) on="$(echo "$on" | tr -d '`' | sed 's/, */ /g')" ;;
    esac
    echo "${folder#src/}|$library|$on"
  done
}

# The row the table needs for one line of the list.
doc_row() {
  IFS='|' read -r folder library on <<<"$1"
  case "$on" in
    "") on="nothing" ;;
    "*") on="every floor below" ;;
    *) on="\`$(echo "$on" | sed 's/ /`, `/g')\`" ;;
  esac
  echo "| \`src/$folder\` | \`$library\` | $on | ... |"
}

expected="$(from_list)"
actual="$(from_doc)"
if [ -z "$expected" ]; then
  echo "$list lists no floor" >&2
  exit 1
fi
if [ "$expected" != "$actual" ]; then
  echo "The table of floors in $doc differs from $list." >&2
  echo "Differences (- the list, + the table):" >&2
  diff <(echo "$expected") <(echo "$actual") | sed -n 's/^</-/p; s/^>/+/p' >&2 || true
  echo "The table's rows, in this order, should read:" >&2
  while IFS= read -r line; do doc_row "$line"; done <<<"$expected" >&2
  exit 1
fi
echo "The table of floors matches the list: $(wc -l <<<"$expected") floors."
