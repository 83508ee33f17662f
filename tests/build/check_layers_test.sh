#!/usr/bin/env bash
# scripts/check-layers over small source trees of its own: what the list of
# floors allows passes, and each kind of wrong include or wrong list fails
# with a message that names it.
#   check_layers_test.sh CHECK_LAYERS
set -euo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# One case: a floors.txt, files as "path:include ..." words, and the
# expected outcome: "pass", or a piece of the expected message.
run_case() {
  local name="$1" floors="$2" files="$3" expect="$4"
  local src="$work/$name/src"
  mkdir -p "$src"
  printf '%s\n' "$floors" >"$src/floors.txt"
  local entry path
  for entry in $files; do
    path="${entry%%:*}"
    mkdir -p "$src/$(dirname "$path")"
    : >"$src/$path"
    if [[ $entry == *:* ]]; then
      tr ',' '\n' <<<"${entry#*:}" | sed 's/.*/#include "&"/' >>"$src/$path"
    fi
  done
  local out rc=0
  out="$("$check" "$src" 2>&1)" || rc=$?
  if [ "$expect" = pass ]; then
    [ $rc -eq 0 ] && return
    echo "FAIL $name: expected to pass, exited $rc:"$'\n'"$out"
  else
    [ $rc -ne 0 ] && [[ $out == *"$expect"* ]] && return
    echo "FAIL $name: expected a failure saying '$expect', exited $rc:"$'\n'"$out"
  fi
  failures=$((failures + 1))
}

floors='# folder  library  stands on
a        lib_a
b        lib_b    a
b2       lib_b2   a
c        lib_c    b
top      lib_top  *'

run_case allowed "$floors" \
  'a/x.h a/y.cpp:a/x.h,<vector> b/y.h:a/x.h c/z.cpp:b/y.h,c/z.h c/z.h top/m.cpp:c/z.h,b2/w.h b2/w.h' pass
run_case below_what_it_stands_on "$floors" 'a/x.h b/y.h c/z.cpp:a/x.h' pass
run_case beside_the_file "$floors" 'b/y.h b/y.cpp:y.h' pass
run_case upward "$floors" 'a/x.cpp:b/y.h b/y.h' 'a/x.cpp includes b/y.h, above or beside a'
run_case sideways "$floors" 'b/y.cpp:b2/w.h b2/w.h' 'b/y.cpp includes b2/w.h, above or beside b'
run_case into_the_top "$floors" 'c/z.cpp:top/m.h top/m.h' 'c/z.cpp includes top/m.h'
run_case not_a_floor "$floors" 'd/q.cpp' 'd is not a floor'
run_case stands_on_a_later_floor 'a lib_a b
b lib_b' 'a/x.h' 'a stands on b, which is not a floor listed above it'
run_case listed_twice 'a lib_a
a lib_a2' 'a/x.h' 'a is listed twice'
run_case no_library 'a' 'a/x.h' 'a names no library'

if [ $failures -ne 0 ]; then
  echo "$failures case(s) of check-layers failed"
  exit 1
fi
echo "check-layers: every case behaved"
