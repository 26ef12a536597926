#!/usr/bin/env bash
# Usage: host_project.sh [--suite] CMAKE GUEST_DIR WORK_DIR [CMAKE_ARG...]
# Adds the guest (this project's source tree) to a small host project of its
# own (checks/fixtures/host_project/host: GNUInstallDirs first, its programs
# built into its tree's bin/, its own hello installed into bin/ and its own
# README) with add_subdirectory, in WORK_DIR, configured with the CMAKE_ARGs
# and the guest's documents moved into the host's doc folder: it must
# configure, build with nothing of the guest's in the host's output folders,
# and install into a fresh prefix with no file installed twice and nothing of
# the host's overwritten, the host's README and hello its own, and the
# guest's README and Org example in their folder, giving the command that
# copies the example from there.
# --suite: the guest in developer mode, without its Windows build
# (circle_area_WINDOWS_TESTS=OFF, which the run checks it has no test of),
# and its whole suite run inside the host's tree.
set -euo pipefail
check_name=host_project
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks/lib.sh
source "$here/lib.sh"

suite=""
if [ "${1-}" = "--suite" ]; then
  suite=1
  shift
fi
[ "$#" -ge 3 ] || fail "usage: host_project.sh [--suite] CMAKE GUEST_DIR WORK_DIR [CMAKE_ARG...]"
cmake=$1 guest=$2 work=$3
shift 3
host=$here/fixtures/host_project/host
build=$work/build
prefix=$work/prefix
guest_build=$build/guest
# Where the guest's documents go, under the host's own doc folder.
guest_docdir=share/doc/host/circle-area

extra=()
if [ -n "$suite" ]; then
  extra=(-Dcircle_area_DEVELOPER_MODE=ON -Dcircle_area_WINDOWS_TESTS=OFF)
fi

# The build tree is kept from one run to the next, as a developer's is, so
# that a warm suite only configures and builds again what changed; the
# prefix is new each time, so that every file is installed anew.
rm -rf "$prefix"
mkdir -p "$work"
# A kept tree's cache still holds what the guest made there before, under
# names it may have given up: every entry but CMake's and the prefixed ones
# is dropped (-U, ahead of the -D that may set it again), so that the cache
# check below sees what this guest makes.
stale=()
if [ -f "$build/CMakeCache.txt" ]; then
  while IFS= read -r name; do
    stale+=(-U "$name")
  done < <(sed -nE 's/^([A-Za-z_][^:#]*):[A-Z]+=.*/\1/p' "$build/CMakeCache.txt" | grep -vE '^(CMAKE_|circle_area_)' || true)
fi
log=$("$cmake" "${stale[@]}" -S "$host" -B "$build" "-DGUEST_DIR=$guest" \
  "-Dcircle_area_INSTALL_DOCDIR=$guest_docdir" "$@" "${extra[@]}" 2>&1) ||
  fail "the host project does not configure with the guest added:"$'\n'"$log"
# Every cache entry the guest adds to the host's carries its prefix, unless
# CMake makes it: its own variables, its modules' (a leading _ for their
# own), a found package's folder, a project's own directories. What the host has alone comes from the host configured
# with an empty guest.
log=$("$cmake" -S "$host" -B "$work/bare" "-DGUEST_DIR=$here/fixtures/host_project/guest-none" "$@" 2>&1) ||
  fail "the host project does not configure without a guest:"$'\n'"$log"
# cache_entries CACHE: each entry's name and the help line above it.
cache_entries() {
  awk '/^\/\// { help = $0; next } /^[A-Za-z_][^:#]*:[A-Z]+=/ { sub(/:.*/, ""); print $0 " " help } { help = "" }' "$1" |
    grep -vE '^[^ ]*-(ADVANCED|MODIFIED|STRINGS) ' | LC_ALL=C sort -u
}
new_entries=$(LC_ALL=C join -v 1 <(cache_entries "$build/CMakeCache.txt") <(cache_entries "$work/bare/CMakeCache.txt") | cut -d ' ' -f 1)
[ -n "$new_entries" ] || fail "the guest adds no entry to the host's cache: the cache check sees nothing"
unprefixed=$(cache_entries "$build/CMakeCache.txt" | LC_ALL=C join - <(printf '%s\n' "$new_entries") |
  grep -vE '^(circle_area_|CMAKE_|FETCHCONTENT_|FIND_PACKAGE_MESSAGE_DETAILS_|_[A-Z]|BUILD_TESTING )' |
  grep -vE '^([^ ]+)_DIR //The directory containing a CMake configuration file for \1\.$' |
  grep -vE ' //Value Computed by CMake$' | cut -d ' ' -f 1 || true)
[ -z "$unprefixed" ] ||
  fail "the guest adds cache entries to the host's without the prefix circle_area_:"$'\n'"$unprefixed"
echo "$check_name: the $(wc -l <<<"$new_entries") cache entries that the guest adds carry its prefix or are CMake's own"
log=$("$cmake" --build "$build" 2>&1) ||
  fail "the host project does not build with the guest added:"$'\n'"$log"
# The host's output folders hold the host's program alone.
output=$(find "$build/bin" "$build/lib" ! -type d ! -path "$build/bin/hello" 2>/dev/null || true)
[ -z "$output" ] || fail "the guest builds into the host's output folders:"$'\n'"$output"
log=$("$cmake" --install "$build" --prefix "$prefix" 2>&1) ||
  fail "the host project does not install with the guest added:"$'\n'"$log"

# A file that two install rules write lies twice in the manifest: the
# later one won, whatever the contents (an install skips a file whose
# time stamp is no older, so the contents alone cannot tell).
twice=$(sort "$build/install_manifest.txt" | uniq -d)
[ -z "$twice" ] || fail "the guest installs over the host's own files:"$'\n'"$twice"
# The host's own, as the host made them.
cmp -s "$host/README.md" "$prefix/share/doc/host/README.md" ||
  fail "share/doc/host/README.md is not the host's README (missing, or overwritten by the guest's)"
for program in "$build/bin/hello" "$prefix/bin/hello"; do
  said=$("$program") || fail "the host's $program does not run"
  [ "$said" = "the host's own hello" ] ||
    fail "the host's $program is not the host's program: it says '$said'"
done
# The Debian extras are the guest's own static .deb's, never a host's.
rm -rf "$work/debian"
log=$("$cmake" --install "$build" --prefix "$work/debian" --component circle_area_debian 2>&1) ||
  fail "the host project does not install the circle_area_debian component:"$'\n'"$log"
[ ! -e "$work/debian" ] || fail "the guest installs Debian files into the host:"$'\n'"$(find "$work/debian" -type f)"
# The guest's, in its own folders: its documents each give the command that
# copies the example from where they are.
# shellcheck disable=SC2088 # the tilde is the reader's to expand
copy="cp $prefix/$guest_docdir/examples/areas.org ~/circle-area/"
for file in README.md examples/areas.org; do
  grep -qF -- "$copy" "$prefix/$guest_docdir/$file" 2>/dev/null ||
    fail "$guest_docdir/$file is not the guest's, giving '$copy'"
done
greeting=$("$guest_build/hello/hello") || fail "the guest's hello, built in its own folder, does not run"
[ "$greeting" = "Hello World! " ] || fail "the guest's hello says '$greeting'"
"$prefix/bin/circle_area" | cmp -s - "$guest/circle_area/expected_output.txt" ||
  fail "the guest's installed circle_area does not print the table"

if [ -n "$suite" ]; then
  # The ctest beside the cmake given.
  case $cmake in
  */*) ctest=$(dirname "$cmake")/ctest ;;
  *) ctest=ctest ;;
  esac
  windows=$("$ctest" --test-dir "$guest_build" -N -L windows) ||
    fail "ctest cannot list the guest's tests:"$'\n'"$windows"
  grep -q '^Total Tests: 0$' <<<"$windows" ||
    fail "circle_area_WINDOWS_TESTS=OFF still gives Windows tests:"$'\n'"$windows"
  "$ctest" --test-dir "$guest_build" --output-on-failure --no-tests=error ||
    fail "the guest's suite fails inside the host project"
fi
echo "$check_name: the guest configures, builds and installs in the host, $(grep -c "" "$build/install_manifest.txt") files," \
  "none twice; the host's own files are intact"
