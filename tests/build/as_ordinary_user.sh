#!/usr/bin/env bash
# Run as root, the unit and session tests pass for an ordinary user too:
# each test program runs again as uid 65534 with no extra groups, in a home
# and a temporary directory of that user's own, split into shards that run
# side by side. Run as anyone else, the whole suite already runs as an
# ordinary user, and this is skipped.
#   as_ordinary_user.sh SHARDS TEST_PROGRAM...
# SHARDS "auto" takes one shard for every two processors, from 1 to 4, so
# that a small machine is not crowded while the rest of the suite runs.
# Exits 77 (skipped), saying why, when it cannot be run here.
set -euo pipefail
shards="$1"
shift
if [ "$shards" = auto ]; then
  shards=$(($(nproc) / 2))
  [ $shards -ge 1 ] || shards=1
  [ $shards -le 4 ] || shards=4
fi
programs=()
for program in "$@"; do programs+=("$(realpath "$program")"); done
uid=65534

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "not root: the whole suite already runs as this ordinary user ($(id -un))"
command -v setpriv >/dev/null || skip "setpriv (util-linux) is not installed"
as_user=(setpriv --reuid=$uid --regid=$uid --clear-groups)
for program in "${programs[@]}"; do
  "${as_user[@]}" test -x "$program" ||
    skip "uid $uid cannot reach $program: a folder on its path is closed to other users"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/home" "$work/tmp"
chown $uid:$uid "$work/home" "$work/tmp"

pids=()
logs=()
for program in "${programs[@]}"; do
  for ((shard = 0; shard < shards; shard++)); do
    log="$work/$(basename "$program").$shard.log"
    (cd "$work/tmp" &&
      env HOME="$work/home" TMPDIR="$work/tmp" GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" \
        "${as_user[@]}" "$program" --gtest_brief=1) >"$log" 2>&1 &
    pids+=($!)
    logs+=("$log")
  done
done

failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "=== failed as uid $uid: ${logs[$i]##*/}"
    cat "${logs[$i]}"
    failed=$((failed + 1))
  fi
done
if [ $failed -ne 0 ]; then
  echo "$failed of ${#pids[@]} shards failed as uid $uid"
  exit 1
fi
echo "every test program passed as uid $uid, in ${#pids[@]} shards"
