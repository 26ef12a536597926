#!/bin/bash
# checks/coverage.sh reset|report SOURCE_DIR BUILD_DIR GCOVR
# reset: removes the counters (.gcda files) that earlier runs left in
# BUILD_DIR. report: prints the line and branch coverage of the programs' own
# code, writes BUILD_DIR/coverage/index.html and, with every line's count,
# coverage.json, and fails unless every line was reached.
set -euo pipefail
check_name=coverage
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -eq 4 ] || fail "usage: $0 reset|report SOURCE_DIR BUILD_DIR GCOVR"
action=$1 source_dir=$2 build_dir=$3 gcovr=$4

case $action in
reset)
  # find follows no link out of the tree.
  find "$build_dir" -name '*.gcda' -type f -delete
  ;;
report)
  mkdir -p "$build_dir/coverage"
  # The programs' code, not the tests' or the helpers'. gcovr reads a filter
  # that is not an absolute path as relative to its working folder, which is
  # the build tree: the sources' path goes in front, as a literal.
  sources=$(sed 's/[][+.*()^$?|\\{}]/\\&/g' <<<"$source_dir")
  # Only this tree's counters are read (the search path), and gcov's own files
  # are made in it too (the working folder), never in the sources.
  cd "$build_dir"
  "$gcovr" --root "$source_dir" --object-directory "$build_dir" \
    --filter "$sources/circle_area/(circle|list_writer|main)\\.[ch]pp\$" \
    --filter "$sources/hello/hello\\.cpp\$" \
    --exclude-unreachable-branches --exclude-throw-branches \
    --txt - --html-details "$build_dir/coverage/index.html" \
    --json "$build_dir/coverage/coverage.json" --print-summary \
    --fail-under-line 100 "$build_dir" ||
    fail "gcovr failed, or not every line of the programs was reached (status $?);" \
      "see $build_dir/coverage/index.html"
  echo "coverage report: $build_dir/coverage/index.html"
  ;;
*) fail "the action is reset or report, not '$action'" ;;
esac
