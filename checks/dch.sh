#!/bin/bash
# checks/dch.sh CMAKE SOURCE_DIR WORK_DIR
# The release steps of HACKING.md, followed literally on a copy of the
# changelog: dch -v begins the entry of the next version, which the release
# check refuses, naming UNRELEASED and dch -r, until dch -r releases it; the
# released entry passes, and its date is read as the build reads it.
set -euo pipefail
check_name=dch
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -eq 3 ] || fail "usage: $0 CMAKE SOURCE_DIR WORK_DIR"
cmake=$1 source_dir=$2 work_dir=$3
need dch

rm -rf "$work_dir"
mkdir -p "$work_dir/packaging"
changelog="$work_dir/packaging/changelog"
cp "$source_dir/packaging/changelog" "$changelog"
current=$("$cmake" "-DCHANGELOG=$changelog" -P "$source_dir/cmake/changelog.cmake" | sed -n 1p)
[[ $current =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
  fail "$changelog: its top entry's version '$current' is not MAJOR.MINOR.PATCH"
next="${current%.*}.$((${current##*.} + 1))"

dch_() {
  (cd "$work_dir" && DEBFULLNAME="circle-area maintainers" \
    DEBEMAIL=maintainers@circle-area.invalid dch --changelog "$changelog" "$@")
}

dch_ -v "$next" "The next release."
status=0
error=$(bash "$checks_dir/changelog.sh" "$cmake" "$changelog" "$next" 2>&1 >/dev/null) || status=$?
if [ "$status" -eq 0 ] || [[ $error != *UNRELEASED* ]] || [[ $error != *"dch -r"* ]]; then
  fail "the entry that dch -v begins was not refused as UNRELEASED, naming dch -r" \
    "(status $status): $error"
fi

dch_ -r ""
bash "$checks_dir/changelog.sh" "$cmake" "$changelog" "$next" >/dev/null ||
  fail "the entry that dch -v and dch -r wrote was refused"
bash "$checks_dir/source_date.sh" dates "$cmake" "$source_dir" "$work_dir/date" "$changelog" >/dev/null ||
  fail "the date that dch -r wrote is not read as date(1) reads it"
echo "dch -v $next and dch -r: the entry passes, and its date is read"
