#!/usr/bin/env bash
# Usage: install_test.sh [--debian-extras] CMAKE BUILD_DIR PREFIX SOURCE_DIR DOCDIR PROGRAMS [EMULATOR...]
# Installs the build into a fresh prefix under umask 077, checks that every
# file is where it belongs (the PROGRAMS, a blank-separated list, with their
# man pages; the documents in DOCDIR, the folder the build chose, relative
# to the prefix, the README and the Org example each giving the copy
# command for the folder they are in), that nothing is installed outside
# the project's components, that every directory it made is 0755 all
# the same while one that was there keeps its mode, and that none of the
# files only the .deb may carry is there, and runs the installed programs
# against their golden output. The circle_area_debian component, installed
# alone, must hold exactly those files with --debian-extras (the top-level
# static build, whose .deb they are for), and nothing without it.
set -euo pipefail
check_name=install_test
here=$(dirname "$0")
# shellcheck source=checks/lib.sh
source "$here/lib.sh"

extras=""
if [ "${1-}" = "--debian-extras" ]; then
  extras=1
  shift
fi
[ "$#" -ge 6 ] ||
  fail "usage: install_test.sh [--debian-extras] CMAKE BUILD_DIR PREFIX SOURCE_DIR DOCDIR PROGRAMS [EMULATOR...]"
cmake=$1 build=$2 prefix=$3 source_dir=$4 docdir=$5
read -r -a programs <<<"$6"
shift 6
[ "${#programs[@]}" -gt 0 ] || fail "no program to look for in the install"

rm -rf "$prefix"
# A directory that is there already, as /usr/local/bin may be 2775 for the
# staff group: the install must leave its mode alone.
mkdir -p "$prefix/bin"
chmod 0770 "$prefix/bin"
log=$( (umask 077 && "$cmake" --install "$build" --prefix "$prefix") 2>&1) ||
  fail "cmake --install failed:"$'\n'"$log"

files=("$docdir/README.md" "$docdir/LICENSE" "$docdir/changelog.gz" "$docdir/examples/areas.org")
for program in "${programs[@]}"; do
  files+=("bin/$program" "share/man/man1/$program.1.gz")
done
for file in "${files[@]}"; do
  [ -e "$prefix/$file" ] || fail "the install has no $file:"$'\n'"$log"
done
# The command that copies the example out of the read-only folder, as the
# installed documents give it.
# shellcheck disable=SC2088 # the tilde is the reader's to expand
copy="cp $prefix/$docdir/examples/areas.org ~/circle-area/"
for file in "$docdir/README.md" "$docdir/examples/areas.org"; do
  grep -qF -- "$copy" "$prefix/$file" || fail "the installed $file does not say '$copy'"
done
# Every rule is in a component of ours, which a host can leave out: none is
# in CMake's default one.
rm -rf "$prefix.unspecified"
log=$("$cmake" --install "$build" --prefix "$prefix.unspecified" --component Unspecified 2>&1) ||
  fail "cmake --install --component Unspecified failed:"$'\n'"$log"
if [ -e "$prefix.unspecified" ]; then
  fail "the install puts files into no component of the project's:"$'\n'"$(find "$prefix.unspecified" ! -type d)"
fi
# Another user must be able to reach every file in what the install made.
private=$(find "$prefix" -path "$prefix/bin" -prune -o -type d ! -perm 0755 -print)
[ -z "$private" ] ||
  fail "under umask 077 the install made directories that are not 0755:"$'\n'"$private"
[ "$(stat -c %a "$prefix/bin")" = 770 ] ||
  fail "the install changed the mode of $prefix/bin, which was there already"
# A packager's own debian/ directory provides these; an install must not.
for file in "$docdir/copyright" share/lintian; do
  [ ! -e "$prefix/$file" ] || fail "the install has $file, which belongs to the .deb alone:"$'\n'"$log"
done
debian=$prefix.debian
rm -rf "$debian"
log=$("$cmake" --install "$build" --prefix "$debian" --component circle_area_debian 2>&1) ||
  fail "cmake --install --component circle_area_debian failed:"$'\n'"$log"
found=$(if [ -d "$debian" ]; then cd "$debian" && find . -type f | LC_ALL=C sort | paste -s -d ' '; fi)
wanted=""
if [ -n "$extras" ]; then
  wanted=$(printf './%s\n' "$docdir/copyright" share/lintian/overrides/circle-area | LC_ALL=C sort | paste -s -d ' ')
fi
[ "$found" = "$wanted" ] ||
  fail "the circle_area_debian component installs ${found:-nothing} where it should install ${wanted:-nothing}"

for program in "${programs[@]}"; do
  bash "$here/check_run.sh" "$source_dir/$program/expected_output.txt" "$prefix/$program.out" \
    "$@" "$prefix/bin/$program" || fail "the installed $program does not write its output"
done
echo "installed ${#files[@]} files and ran ${#programs[@]} programs from $prefix"
