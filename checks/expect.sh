#!/usr/bin/env bash
# checks/expect.sh STATUS PATTERN COMMAND...
# The one driver of the checks' fixture cases (circle_area_case in
# cmake/tests.cmake): COMMAND must exit with STATUS, and its output,
# standard output and error together, must hold a line that the extended
# regular expression PATTERN matches, so that a case fails when the check
# fails for another reason than its own. A skip (77) where the case expects
# another status skips the case, and fails it under REQUIRE_OPTIONAL_TESTS.
set -euo pipefail
check_name=expect
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -ge 3 ] || fail "usage: expect.sh STATUS PATTERN COMMAND..."
expected=$1 pattern=$2
shift 2
status=0
output=$("$@" 2>&1) || status=$?
printf '%s\n' "$output"
if [ "$status" -eq 77 ] && [ "$expected" -ne 77 ]; then
  skip "$1 skipped, where it must exit $expected"
fi
[ "$status" -eq "$expected" ] || fail "$* exited $status, not $expected"
lines=$(grep -Ec -- "$pattern" <<<"$output") || fail "$* said nothing that matches '$pattern'"
echo "expect: exited $status, and $lines of $(wc -l <<<"$output") lines match '$pattern'"
