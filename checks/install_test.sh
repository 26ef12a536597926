#!/usr/bin/env bash
# Usage: install_test.sh [--debian-extras] CMAKE BUILD_DIR PREFIX SOURCE_DIR DOCDIR [EMULATOR...]
# Installs the build into a fresh prefix under umask 077, checks that every
# file is where it belongs (the documents in DOCDIR, the folder the build
# chose, relative to the prefix), that every directory it made is 0755 all
# the same while one that was there keeps its mode, and that none of the
# files only the .deb may carry is there, and runs the installed programs
# against their golden output. The debian component, installed alone, must
# hold exactly those files with --debian-extras (the top-level static
# build, whose .deb they are for), and nothing without it.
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
[ "$#" -ge 5 ] ||
  fail "usage: install_test.sh [--debian-extras] CMAKE BUILD_DIR PREFIX SOURCE_DIR DOCDIR [EMULATOR...]"
cmake=$1 build=$2 prefix=$3 source_dir=$4 docdir=$5
shift 5

rm -rf "$prefix"
# A directory that is there already, as /usr/local/bin may be 2775 for the
# staff group: the install must leave its mode alone.
mkdir -p "$prefix/bin"
chmod 0770 "$prefix/bin"
log=$( (umask 077 && "$cmake" --install "$build" --prefix "$prefix") 2>&1) ||
  fail "cmake --install failed:"$'\n'"$log"

for file in bin/circle_area bin/hello share/man/man1/circle_area.1.gz share/man/man1/hello.1.gz \
  "$docdir/README.md" "$docdir/LICENSE" "$docdir/changelog.gz" "$docdir/examples/areas.org"; do
  [ -e "$prefix/$file" ] || fail "the install has no $file:"$'\n'"$log"
done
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
log=$("$cmake" --install "$build" --component debian --prefix "$debian" 2>&1) ||
  fail "cmake --install --component debian failed:"$'\n'"$log"
found=$(if [ -d "$debian" ]; then cd "$debian" && find . -type f | sort; fi)
wanted=""
if [ -n "$extras" ]; then
  wanted=$(printf './%s\n' "$docdir/copyright" share/lintian/overrides/circle-area | sort)
fi
[ "$found" = "$wanted" ] ||
  fail "the debian component installs"$'\n'"${found:-nothing}"$'\n'"where it should install"$'\n'"${wanted:-nothing}"

for program in circle_area hello; do
  bash "$here/check_run.sh" "$source_dir/$program/expected_output.txt" "$prefix/$program.out" \
    "$@" "$prefix/bin/$program" || fail "the installed $program does not write its output"
done
echo "installed and ran both programs from $prefix"
