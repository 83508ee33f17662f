#!/usr/bin/env bash
# Every source and header of src/ compiles for arm64 with the build's
# warnings, so that code for one kind of processor cannot come in without a
# portable path beside it. The cross compiler's own headers come first, then
# the system directories of the libraries' headers (curses, cups).
#   arm64_syntax.sh SRC VERSION [HEADER_DIR...]
# Exits 77 (skipped) when the cross compiler is not installed.
set -euo pipefail
src="$1"
version="$2"
shift 2
cxx="${PARVANTA_ARM64_CXX:-aarch64-linux-gnu-g++}"

if ! command -v "$cxx" >/dev/null; then
  echo "SKIPPED: $cxx is not installed (Debian's g++-aarch64-linux-gnu; 'scripts/install-deps test' installs it)"
  exit 77
fi

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$src"
       -D_XOPEN_SOURCE_EXTENDED -DNCURSES_WIDECHAR=1 "-DPARVANTA_VERSION=\"$version\"")
for dir in "$@"; do flags+=(-idirafter "$dir"); done

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# One compiler a file, as many at once as there are processors; a header is
# compiled on its own, included into an empty file (as a main file of its
# own, its "#pragma once" would warn).
mapfile -d '' files < <(find "$src" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no sources under $src"; exit 1; }
running=0
for i in "${!files[@]}"; do
  file="${files[$i]}"
  case "$file" in *.h) what=(-include "$file" /dev/null) ;; *) what=("$file") ;; esac
  { "$cxx" "${flags[@]}" -x c++ "${what[@]}" >"$logs/$i" 2>&1 || : >"$logs/$i.failed"; } &
  running=$((running + 1))
  if [ $running -ge "$(nproc)" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for i in "${!files[@]}"; do
  if [ -e "$logs/$i.failed" ]; then
    echo "does not compile for arm64: ${files[$i]#"$src"/}"
    cat "$logs/$i"
    failed=$((failed + 1))
  fi
done
if [ $failed -ne 0 ]; then
  echo "$failed of ${#files[@]} files of src/ do not compile for arm64"
  exit 1
fi
echo "all ${#files[@]} files of src/ compile for arm64"
