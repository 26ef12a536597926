#!/usr/bin/env bash
# Usage: man_test.sh PAGE
# Renders a man page with man(1), warnings on, and requires a clean render
# that has the sections a reader looks for.
set -euo pipefail
check_name=man_test
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ "$#" -eq 1 ] || fail "usage: man_test.sh PAGE"
page=$1
need man

status=0
printed=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null) || status=$?
if [ "$status" -ne 0 ] || [ -n "$printed" ]; then
  fail "man -l $page: status $status"$'\n'"$printed"
fi
rendered=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page")
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" <<<"$rendered" || fail "$page has no $section section:"$'\n'"$rendered"
done
echo "$page renders without warnings"
