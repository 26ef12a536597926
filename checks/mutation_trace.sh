#!/usr/bin/env bash
# The launcher that checks/mutation.sh puts before every test's command in
# a mutation tree: NAME COMMAND... In the traced run (CIRCLE_AREA_MUTATION_TRACE
# names a folder) it points the tree's switch at a map of the test's own,
# one byte per mutant; the tree runs one test at a time then. When a
# mutant is judged, CIRCLE_AREA_MUTATION_LIMITS names a table of each
# test's bound in seconds, a few times its traced time: the CPU time that
# each process of the test may spend, which a loaded machine does not
# stretch, so that a mutant that spins for ever is killed soon. On the
# clock, CTest's timeout bounds the test. Either way the test runs in the
# runner's process group, as a test of the suite runs in CTest's, so that
# a run stopped by its group takes its tests with it.
set -euo pipefail
name=$1
shift
if [ -n "${CIRCLE_AREA_MUTATION_TRACE-}" ]; then
  map=$CIRCLE_AREA_MUTATION_TRACE/${name//\//%}.map
  truncate -s "$CIRCLE_AREA_MUTATION_SIZE" "$map"
  printf '0 %s\n' "$map" >"$CIRCLE_AREA_MUTATION_SWITCH"
elif [ -n "${CIRCLE_AREA_MUTATION_LIMITS-}" ]; then
  cpu=$(awk -F '\t' -v name="$name" '$1 == name { print $2; exit }' "$CIRCLE_AREA_MUTATION_LIMITS")
  # SIGXCPU at the bound, SIGKILL soon after for a process that ignores
  # it; and no core files in the tree.
  ulimit -S -c 0
  ulimit -S -t "${cpu:-3600}"
  ulimit -H -t "$((${cpu:-3600} + 5))"
fi
exec "$@"
