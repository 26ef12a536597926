#!/usr/bin/env bash
# The launcher that checks/mutation.sh puts before every test's command in
# a mutation tree: NAME COMMAND... In the traced run (CIRCLE_AREA_MUTATION_TRACE
# names a folder) it points the tree's switch at a map of the test's own,
# one byte per mutant; the tree runs one test at a time then. When a
# mutant is judged, CIRCLE_AREA_MUTATION_LIMITS names a table of each
# test's bound in seconds, a few times its traced time, so that a mutant
# that hangs a test is killed soon; a test that outruns it is added to the
# file CIRCLE_AREA_MUTATION_OUTRAN, for the runner to judge again without
# the bound. Either way the test runs under timeout, so that a judged test
# runs as it ran when traced.
set -euo pipefail
name=$1
shift
limit=3600
if [ -n "${CIRCLE_AREA_MUTATION_TRACE-}" ]; then
  map=$CIRCLE_AREA_MUTATION_TRACE/${name//\//%}.map
  truncate -s "$CIRCLE_AREA_MUTATION_SIZE" "$map"
  printf '0 %s\n' "$map" >"$CIRCLE_AREA_MUTATION_SWITCH"
elif [ -n "${CIRCLE_AREA_MUTATION_LIMITS-}" ]; then
  limit=$(awk -F '\t' -v name="$name" '$1 == name { print $2; exit }' "$CIRCLE_AREA_MUTATION_LIMITS")
fi
if [ -z "${CIRCLE_AREA_MUTATION_OUTRAN-}" ]; then
  exec timeout -k 5 "${limit:-3600}" "$@"
fi
status=0
timeout -k 5 "${limit:-3600}" "$@" || status=$?
# timeout's own statuses: the bound ran out (124), and the test outlived
# the TERM that followed (137). A test that exits so by itself is only
# judged again.
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  printf '%s\n' "$name" >>"$CIRCLE_AREA_MUTATION_OUTRAN"
fi
exit "$status"
