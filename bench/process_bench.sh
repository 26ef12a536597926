#!/usr/bin/env bash
# Whole-process benchmark: FLOOR CIRCLE_AREA HELLO PEAK_RSS
# Measures each program against FLOOR, a do-nothing C program built and
# linked like them, and against /bin/true, side by side in one run:
#   instructions  callgrind's count for one run, in this environment and in an
#                 empty one (the C library's start-up reads the environment,
#                 so both the floor and the programs grow with it)
#   peak KiB      median peak resident size over 50 runs: the child's VmHWM,
#                 read by PEAK_RSS under ptrace while it is stopped at its exit
#   mean us       hyperfine's mean wall time, where hyperfine is installed
# Each figure is followed by its ratio to the floor's. Nothing is asserted.
set -euo pipefail
check_name=process_bench
# shellcheck source=checks/lib.sh
. "$(dirname "$0")/../checks/lib.sh"

if [ $# -ne 4 ]; then
  echo "usage: process_bench.sh FLOOR CIRCLE_AREA HELLO PEAK_RSS" >&2
  exit 2
fi
peak_rss=$4
names=(floor circle_area hello /bin/true)
paths=("$1" "$2" "$3" /bin/true)

instructions() {
  "$@" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

declare -A ir ir_empty rss wall
for i in "${!names[@]}"; do
  name=${names[$i]}
  path=${paths[$i]}
  ir[$name]=$(instructions valgrind --tool=callgrind --callgrind-out-file=/dev/null "$path")
  ir_empty[$name]=$(instructions env -i "$(command -v valgrind)" --tool=callgrind \
    --callgrind-out-file=/dev/null "$path")
  rss[$name]=$("$peak_rss" 50 "$path")
  wall[$name]=-
done

if command -v hyperfine >/dev/null; then
  csv=$(mktemp)
  log=$(mktemp)
  trap 'rm -f "$csv" "$log"' EXIT
  args=()
  for i in "${!names[@]}"; do
    args+=(-n "${names[$i]}" "${paths[$i]}")
  done
  # Its warnings about outliers are noise at these durations; its errors are not.
  if ! hyperfine -N --style none --warmup 50 --runs 1000 --export-csv "$csv" "${args[@]}" \
    >/dev/null 2>"$log"; then
    cat "$log" >&2
    exit 1
  fi
  while IFS=, read -r name mean _; do
    [ "$name" = command ] && continue
    wall[$name]=$(awk -v s="$mean" 'BEGIN { printf "%.1f", s * 1e6 }')
  done <"$csv"
else
  echo "hyperfine not found (Debian: $(tool_packages hyperfine)): no wall times" >&2
fi

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'
}

echo "environment: $(env | wc -l) variables, $(env | wc -c) bytes"
printf '%-12s %12s %6s %12s %6s %9s %6s %9s %6s\n' program instructions ratio \
  "empty env" ratio "peak KiB" ratio "mean us" ratio
for name in "${names[@]}"; do
  printf '%-12s %12s %6s %12s %6s %9s %6s %9s %6s\n' "$name" \
    "${ir[$name]}" "$(ratio "${ir[$name]}" "${ir[floor]}")" \
    "${ir_empty[$name]}" "$(ratio "${ir_empty[$name]}" "${ir_empty[floor]}")" \
    "${rss[$name]}" "$(ratio "${rss[$name]}" "${rss[floor]}")" \
    "${wall[$name]}" "$(ratio "${wall[$name]}" "${wall[floor]}")"
done
