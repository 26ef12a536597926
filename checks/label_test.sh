#!/usr/bin/env bash
# Usage: label_test.sh HACKING CTEST BUILD_DIR
#        label_test.sh HACKING --listing FILE
# Requires that every test of the tree in BUILD_DIR carries at least one
# label and only labels that HACKING.md's table of labels lists: a test
# without one escapes every preset's filter, and one with a misspelt label
# escapes the filter that was meant to leave it out. The tests are read from
# "ctest -N -V", or from FILE, a listing that it printed.
set -euo pipefail
check_name=label_test
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ "$#" -eq 3 ] || fail "usage: label_test.sh HACKING (CTEST BUILD_DIR | --listing FILE)"
hacking=$1
if [ "$2" = --listing ]; then
  listing=$(cat "$3")
else
  listing=$("$2" --test-dir "$3" -N -V) || fail "ctest cannot list the tests of $3"
fi

# The table runs from the heading's first row to the first line that is
# not one; a label is the first cell of a row, in backquotes.
heading="Every test carries one of these labels"
grep -q "$heading" "$hacking" || fail "$hacking has no table of labels (after \"$heading\")"
mapfile -t known < <(sed -n "/$heading/,\$p" "$hacking" |
  sed -n '/^|/,$p' | sed '/^|/!q' | sed -n 's/^| `\([a-z0-9_-]*\)` |.*/\1/p')
[ "${#known[@]}" -gt 0 ] || fail "$hacking: the table of labels lists no label"

# ctest -N -V says "Labels: a b" on the line before a labelled test's own
# line ("  Test  #12: name") and nothing before one without.
faults="" count=0 labels=""
while IFS= read -r line; do
  if [[ $line =~ ^Labels:\ (.*)$ ]]; then
    labels=${BASH_REMATCH[1]}
  elif [[ $line =~ ^\ +Test\ +#[0-9]+:\ (.*)$ ]]; then
    name=${BASH_REMATCH[1]}
    count=$((count + 1))
    [ -n "$labels" ] || faults+="  $name: no label"$'\n'
    read -ra label_list <<<"$labels"
    for label in "${label_list[@]}"; do
      listed=""
      for k in "${known[@]}"; do
        [ "$label" != "$k" ] || listed=1
      done
      [ -n "$listed" ] || faults+="  $name: label '$label', which $hacking does not list"$'\n'
    done
    labels=""
  fi
done <<<"$listing"
[ "$count" -gt 0 ] || fail "the listing names no test:"$'\n'"$listing"
[ -z "$faults" ] || fail "tests whose labels are not among those listed (${known[*]}):"$'\n'"$faults"
echo "$count tests, each labelled with labels that $hacking lists"
