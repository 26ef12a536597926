#!/usr/bin/env bash
# Usage: target_prefix.sh TARGETS
# Requires that every target named in TARGETS (one a line, the project's own,
# as the configure lists them) carries the prefix circle_area_ (or is the program
# circle_area itself), so that a
# host project that adds this one meets no clash with its own targets.
set -euo pipefail
check_name=target_prefix
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ "$#" -eq 1 ] || fail "usage: target_prefix.sh TARGETS"
targets=$1
count=0 unprefixed=""
while read -r target; do
  count=$((count + 1))
  [[ $target == circle_area || $target == circle_area_* ]] || unprefixed+="  $target"$'\n'
done < <(grep -v '^[[:space:]]*$' "$targets")
[ "$count" -gt 0 ] || fail "$targets names no target"
[ -z "$unprefixed" ] || fail "targets without the prefix circle_area_:"$'\n'"$unprefixed"
echo "each of the $count targets carries the prefix circle_area_"
