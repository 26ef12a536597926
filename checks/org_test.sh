#!/usr/bin/env bash
# Usage: org_test.sh DOCUMENT DRIVER WORK_DIR PROGRAM [EMULATOR...]
# Runs the whole Org document in a stock Emacs, in batch mode, with the
# built program first on PATH as circle_area (a script that starts it under
# EMULATOR, where one is given). The driver decides whether the document
# read the table, and its status is the check's.
set -euo pipefail
check_name=org_test
here=$(dirname "$0")
# shellcheck source=checks/lib.sh
source "$here/lib.sh"
# shellcheck source=checks/program_on_path.sh
source "$here/program_on_path.sh"

[ "$#" -ge 4 ] || fail "usage: org_test.sh DOCUMENT DRIVER WORK_DIR PROGRAM [EMULATOR...]"
document=$1 driver=$2 work=$3 program=$4
shift 4
need emacs

rm -rf "$work"
mkdir -p "$work/bin" "$work/tmp"
program_on_path "$work/bin" circle_area "$program" "$@"

# As a user runs it: a stock Emacs (-Q) visits a copy of the document (so
# that its lock and any temporary file stay here), and the driver runs the
# whole buffer, answering "yes" each time Emacs asks whether to evaluate a
# block, one answer for each of the document's blocks.
cp "$document" "$work/"
blocks=$(grep -c '^#+begin_src ' "$document") || true
for ((i = 0; i < blocks; i++)); do echo yes; done >"$work/answers"
status=0
PATH="$work/bin:$PATH" TMPDIR="$work/tmp" emacs --batch -Q "$work/$(basename "$document")" \
  -l "$driver" <"$work/answers" || status=$?
[ "$status" -eq 0 ] || fail "the Org document did not read the table (status $status)"
echo "$document read the table"
