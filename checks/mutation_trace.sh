#!/usr/bin/env bash
# The launcher that checks/mutation.sh puts before every test's command in
# a mutation tree: NAME COMMAND... In the traced run (CIRCLE_AREA_MUTATION_TRACE
# names a folder) it points the tree's switch at a map of the test's own,
# one byte per mutant, then becomes the test; the tree runs one test at a
# time then. Otherwise it only becomes the test, so that a judged test runs
# as it ran when traced.
set -euo pipefail
name=$1
shift
if [ -n "${CIRCLE_AREA_MUTATION_TRACE-}" ]; then
  map=$CIRCLE_AREA_MUTATION_TRACE/${name//\//%}.map
  truncate -s "$CIRCLE_AREA_MUTATION_SIZE" "$map"
  printf '0 %s\n' "$map" >"$CIRCLE_AREA_MUTATION_SWITCH"
fi
exec "$@"
