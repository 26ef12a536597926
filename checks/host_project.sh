#!/usr/bin/env bash
# Usage: host_project.sh [--suite] CMAKE GUEST_DIR WORK_DIR [CMAKE_ARG...]
# Adds the guest (this project's source tree) to a small host project of its
# own (checks/fixtures/host_project/host: GNUInstallDirs first, its own hello
# target and README) with add_subdirectory, in WORK_DIR, configured with the
# CMAKE_ARGs: it must configure, build and install into a fresh prefix with
# nothing of the host's overwritten, the host's README in the host's doc
# folder and the guest's in share/doc/circle-area.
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

extra=()
if [ -n "$suite" ]; then
  extra=(-Dcircle_area_DEVELOPER_MODE=ON -Dcircle_area_WINDOWS_TESTS=OFF)
fi

# The build tree is kept from one run to the next, as a developer's is, so
# that a warm suite only configures and builds again what changed; the
# prefix is new each time, so that every file is installed anew.
rm -rf "$prefix"
mkdir -p "$work"
log=$("$cmake" -S "$host" -B "$build" "-DGUEST_DIR=$guest" "$@" "${extra[@]}" 2>&1) ||
  fail "the host project does not configure with the guest added:"$'\n'"$log"
log=$("$cmake" --build "$build" 2>&1) ||
  fail "the host project does not build with the guest added:"$'\n'"$log"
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
for program in "$build/hello" "$prefix/libexec/host/hello"; do
  said=$("$program") || fail "the host's $program does not run"
  [ "$said" = "the host's own hello" ] ||
    fail "the host's $program is not the host's program: it says '$said'"
done
# The Debian extras are the guest's own static .deb's, never a host's.
rm -rf "$work/debian"
log=$("$cmake" --install "$build" --component debian --prefix "$work/debian" 2>&1) ||
  fail "the host project does not install the debian component:"$'\n'"$log"
[ ! -e "$work/debian" ] || fail "the guest installs Debian files into the host:"$'\n'"$(find "$work/debian" -type f)"
# The guest's, in its own folders.
cmp -s "$guest/README.md" "$prefix/share/doc/circle-area/README.md" ||
  fail "share/doc/circle-area/README.md is not the guest's README"
greeting=$("$prefix/bin/hello") || fail "the guest's installed hello does not run"
[ "$greeting" = "Hello World! " ] || fail "the guest's installed hello says '$greeting'"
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
echo "$check_name: the guest configures, builds and installs in the host; the host's own files are intact"
