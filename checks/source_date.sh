#!/bin/bash
# checks/source_date.sh MODE CMAKE SOURCE_DIR WORK_DIR [CHANGELOG]
# The release time that cmake/source-date.cmake gives, read by a tiny
# project (checks/fixtures/source-date) that includes it as the build does.
#   dates        a changelog's top entry is read as date(1) reads it: time
#                zones both ways, leap days, the turn of the year and of
#                centuries, a day without its leading zero; with CHANGELOG,
#                that changelog's top entry alone
#   refuses      a malformed date, and a SOURCE_DATE_EPOCH that is not a
#                number, stop the configure with the project's own message
#   environment  the configure's later children see SOURCE_DATE_EPOCH as the
#                caller left it: unset where it was unset, else its value
set -euo pipefail
check_name=source_date
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -ge 4 ] || fail "usage: $0 dates|refuses|environment CMAKE SOURCE_DIR WORK_DIR [CHANGELOG]"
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

# expect_refused WHAT MESSAGE: the probe fails with the project's MESSAGE.
expect_refused() {
  configure
  [ "$status" -ne 0 ] || fail "$1 was taken: $output"
  [[ $output == *"$2"* ]] || fail "$1 was refused, but not with '$2': $output"
}

case $mode in
dates)
  unset SOURCE_DATE_EPOCH
  if [ $# -ge 5 ]; then
    date=$(grep -m 1 '^ -- ' "$5" | sed 's/^.*>  //') || fail "$5 has no trailer line"
    cp "$5" "$changelog"
    expect_time "$date"
    echo "$5: its top entry's date, $date, is read as date(1) reads it"
    exit 0
  fi
  dates=("Sun, 20 Dec 2026 12:00:00 +0000" "Thu, 01 Jan 1970 00:00:00 +0000"
    "Tue, 29 Feb 2028 23:59:59 +0130" "Sat, 03 Feb 2001 04:05:06 -0800"
    "Mon, 1 Mar 2100 00:00:00 +0000" "Wed, 01 Mar 2000 00:00:00 +0000"
    "Fri, 31 Dec 1999 23:59:59 -1200")
  for date in "${dates[@]}"; do
    write_changelog "$date"
    expect_time "$date"
  done
  echo "${#dates[@]} dates read as date(1) reads them"
  ;;
refuses)
  unset SOURCE_DATE_EPOCH
  write_changelog "20 December 2026"
  expect_refused "a date not in Debian's format" "no date in Debian's format"
  write_changelog "Sun, 20 Dec 2026 12:00:00 +0000"
  # CMake's own string(TIMESTAMP) would refuse these too, with its own
  # message: the project's must come first, naming the variable's value.
  for value in 123x 1797768000s " 1797768000" -1 ""; do
    SOURCE_DATE_EPOCH=$value expect_refused "SOURCE_DATE_EPOCH='$value'" \
      "SOURCE_DATE_EPOCH is '$value', not a number of seconds"
  done
  echo "a malformed date and SOURCE_DATE_EPOCH that are not numbers are refused"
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
