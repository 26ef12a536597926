#!/usr/bin/env bash
# Usage: label_test.sh HACKING CTEST BUILD_DIR
#        label_test.sh HACKING --listing FILE
# Requires that every test of the tree in BUILD_DIR has a timeout and at
# least one label, and only labels that HACKING.md's table of labels lists:
# a test without one escapes every preset's filter, one with a misspelt
# label escapes the filter that was meant to leave it out, and one without a
# timeout can hang for CI's whole limit. The tests are read from
# "ctest --show-only=json-v1", or from FILE, a listing that it printed.
set -euo pipefail
check_name=label_test
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ "$#" -eq 3 ] || fail "usage: label_test.sh HACKING (CTEST BUILD_DIR | --listing FILE)"
need jq
hacking=$1
if [ "$2" = --listing ]; then
  listing=$(cat "$3")
else
  listing=$("$2" --test-dir "$3" --show-only=json-v1) || fail "ctest cannot list the tests of $3"
fi

# The table runs from the heading's first row to the first line that is
# not one; a label is the first cell of a row, in backquotes.
heading="Every test carries one of these labels"
grep -q "$heading" "$hacking" || fail "$hacking has no table of labels (after \"$heading\")"
mapfile -t known < <(sed -n "/$heading/,\$p" "$hacking" |
  sed -n '/^|/,$p' | sed '/^|/!q' | sed -n 's/^| `\([a-z0-9_-]*\)` |.*/\1/p')
[ "${#known[@]}" -gt 0 ] || fail "$hacking: the table of labels lists no label"

# One line a test: its name, its labels (blank-separated) and its timeout,
# separated by the unit separator (a tab, being a blank to read, would let
# an empty field vanish); an empty field where it has none.
tests=$(jq -r '.tests[] | (.properties // []) as $p
  | [.name, ([$p[] | select(.name == "LABELS") | .value[]] | join(" ")),
     ([$p[] | select(.name == "TIMEOUT") | .value | tostring] | join(""))] | join("\u001f")' <<<"$listing") ||
  fail "the listing is not ctest's JSON"
faults="" count=0
while IFS=$'\x1f' read -r name labels timeout; do
  count=$((count + 1))
  [ -n "$labels" ] || faults+="  $name: no label"$'\n'
  [ -n "$timeout" ] && [ "$timeout" != 0 ] || faults+="  $name: no timeout"$'\n'
  read -ra label_list <<<"$labels"
  for label in "${label_list[@]}"; do
    listed=""
    for k in "${known[@]}"; do
      [ "$label" != "$k" ] || listed=1
    done
    [ -n "$listed" ] || faults+="  $name: label '$label', which $hacking does not list"$'\n'
  done
done < <([ -z "$tests" ] || printf '%s\n' "$tests")
[ "$count" -gt 0 ] || fail "the listing names no test"
[ -z "$faults" ] || fail "tests without a timeout, or whose labels are not among those listed (${known[*]}):"$'\n'"$faults"
echo "$count tests, each with a timeout and labels that $hacking lists"
