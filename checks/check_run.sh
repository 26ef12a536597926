#!/usr/bin/env bash
# Usage: check_run.sh EXPECTED ACTUAL COMMAND...
# Runs COMMAND (the program, after its emulator if it has one, and its
# arguments) with its standard output in ACTUAL, and requires exit status 0,
# nothing on standard error and the output byte for byte EXPECTED.
set -euo pipefail
check_name=check_run
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ "$#" -ge 3 ] || fail "usage: check_run.sh EXPECTED ACTUAL COMMAND..."
expected=$1 actual=$2
shift 2
errors="$actual.stderr"

status=0
"$@" >"$actual" 2>"$errors" </dev/null || status=$?
if [ "$status" -ne 0 ]; then
  fail "$*: exit status $status, expected 0"$'\n'"$(cat "$errors")"
fi
if [ -s "$errors" ]; then
  fail "$*: unexpected standard error:"$'\n'"$(cat "$errors")"
fi
if ! cmp -s "$expected" "$actual"; then
  fail "$*: standard output differs from $expected"$'\n'"expected:"$'\n'"$(od -An -c "$expected")" \
    $'\n'"actual:"$'\n'"$(od -An -c "$actual")"
fi
echo "$*: output matches $expected"
