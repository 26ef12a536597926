#!/bin/bash
# checks/source_date.sh MODE CMAKE SOURCE_DIR WORK_DIR [DATE [SOURCE_DATE_EPOCH=EPOCH] | CHANGELOG]
# The release time that cmake/source-date.cmake gives, read by a tiny
# project (checks/fixtures/source-date) that includes it as the build does.
#   date         a changelog's top entry dated DATE is read as date(1) reads it
#   dates        CHANGELOG's top entry is read as date(1) reads it
#   configure    the probe's configure of a changelog dated DATE, with
#                SOURCE_DATE_EPOCH set where given (else unset): its status and
#                its output, for the fixture cases that it must refuse
#   environment  the configure's later children see SOURCE_DATE_EPOCH as the
#                caller left it: unset where it was unset, else its value
set -euo pipefail
check_name=source_date
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -ge 4 ] || fail "usage: $0 date|dates|configure|environment CMAKE SOURCE_DIR WORK_DIR [DATE [SOURCE_DATE_EPOCH=EPOCH] | CHANGELOG]"
mode=$1 cmake=$2 source_dir=$3 work_dir=$4
probe="$checks_dir/fixtures/source-date"
rm -rf "$work_dir"
mkdir -p "$work_dir/packaging"
changelog="$work_dir/packaging/changelog"

# write_changelog DATE: a changelog whose top entry is dated DATE, above an
# older entry, since only the top entry counts.
write_changelog() {
  printf '%s\n' "circle-area (1.0.0) unstable; urgency=medium" "" "  * Entry." "" \
    " -- A <a@example.invalid>  $1" "" \
    "circle-area (0.9) unstable; urgency=low" "" "  * Older." "" \
    " -- A <a@example.invalid>  Mon, 02 Jan 2006 15:04:05 +0000" >"$changelog"
}

# configure: runs the probe on the work folder's changelog; its output, with
# CMake's line breaks undone, is in $output, its status in $status.
configure() {
  rm -rf "$work_dir/probe"
  status=0
  output=$("$cmake" -S "$probe" -B "$work_dir/probe" "-DCIRCLE_AREA_SOURCE_DIR=$source_dir" \
    "-DCHANGELOG_ROOT=$work_dir" 2>&1) || status=$?
  output=$(tr -s ' \n' '  ' <<<"$output")
}

# expect_time DATE: the probe reads DATE as date(1) does.
expect_time() {
  local expected
  expected=$(date -u -d "$1" +%s) || fail "date(1) cannot read '$1'"
  configure
  [ "$status" -eq 0 ] || fail "'$1' was refused: $output"
  [[ $output == *"release time: $expected "* ]] || fail "'$1' was not read as $expected: $output"
}

case $mode in
date)
  unset SOURCE_DATE_EPOCH
  [ $# -eq 5 ] || fail "usage: $0 date CMAKE SOURCE_DIR WORK_DIR DATE"
  write_changelog "$5"
  expect_time "$5"
  echo "1 date, '$5', read as date(1) reads it"
  ;;
dates)
  unset SOURCE_DATE_EPOCH
  [ $# -eq 5 ] || fail "usage: $0 dates CMAKE SOURCE_DIR WORK_DIR CHANGELOG"
  date=$(grep -m 1 '^ -- ' "$5" | sed 's/^.*>  //') || fail "$5 has no trailer line"
  cp "$5" "$changelog"
  expect_time "$date"
  echo "$5: its top entry's date, $date, is read as date(1) reads it"
  ;;
configure)
  [ $# -ge 5 ] || fail "usage: $0 configure CMAKE SOURCE_DIR WORK_DIR DATE [SOURCE_DATE_EPOCH=EPOCH]"
  write_changelog "$5"
  if [ $# -ge 6 ]; then
    [[ $6 == SOURCE_DATE_EPOCH=* ]] || fail "'$6' does not set SOURCE_DATE_EPOCH"
    export SOURCE_DATE_EPOCH="${6#*=}"
  else
    unset SOURCE_DATE_EPOCH
  fi
  configure
  printf '%s\n' "$output"
  exit "$status"
  ;;
environment)
  write_changelog "Sun, 20 Dec 2026 12:00:00 +0000"
  unset SOURCE_DATE_EPOCH
  configure
  [ "$status" -eq 0 ] || fail "the probe failed: $output"
  if grep -q '^SOURCE_DATE_EPOCH=' "$work_dir/probe/child-environment.txt"; then
    fail "SOURCE_DATE_EPOCH was unset, and a later child of the configure sees it set:" \
      "$(grep '^SOURCE_DATE_EPOCH=' "$work_dir/probe/child-environment.txt")"
  fi
  SOURCE_DATE_EPOCH=981201906 configure
  [ "$status" -eq 0 ] || fail "the probe failed: $output"
  [[ $output == *"release time: 981201906 "* ]] || fail "SOURCE_DATE_EPOCH=981201906 was not the release time: $output"
  grep -qx 'SOURCE_DATE_EPOCH=981201906' "$work_dir/probe/child-environment.txt" ||
    fail "SOURCE_DATE_EPOCH=981201906 was not restored for a later child of the configure"
  echo "SOURCE_DATE_EPOCH stays unset where it was unset, and keeps its value where it was set"
  ;;
*) fail "unknown mode '$mode'" ;;
esac
