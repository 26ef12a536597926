#!/usr/bin/env bash
# Usage: check_write_error.sh dev_full|closed MESSAGE COMMAND...
# Runs COMMAND with its standard output on /dev/full or closed, and requires
# exit status 1 and standard error exactly one line, MESSAGE, ended as the
# target ends a line ("\r\n" in the Windows C library's text mode). For
# builds whose fault tests cannot run in process (the Windows build under
# Wine).
set -euo pipefail
check_name=check_write_error
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ "$#" -ge 3 ] || fail "usage: check_write_error.sh dev_full|closed MESSAGE COMMAND..."
output=$1 message=$2
shift 2

# The status follows standard error after a "/", so that $(...) keeps the
# line's end, which it would drop from the end of its text.
case $output in
  dev_full) printed=$("$@" 2>&1 >/dev/full </dev/null && s=0 || s=$?; printf '/%d' "$s") ;;
  closed) printed=$("$@" 2>&1 >&- </dev/null && s=0 || s=$?; printf '/%d' "$s") ;;
  *) fail "the output must be dev_full or closed, not '$output'" ;;
esac
status=${printed##*/}
errors=${printed%/*}
if [ "$status" -ne 1 ]; then
  fail "$* with standard output $output: exit status $status, expected 1"$'\n'"$errors"
fi
if [ "$errors" != "$message"$'\n' ] && [ "$errors" != "$message"$'\r\n' ]; then
  fail "$* with standard output $output: standard error is"$'\n'"[$errors]"$'\n'"not the one line \"$message\""
fi
echo "$* with standard output $output: $errors"
