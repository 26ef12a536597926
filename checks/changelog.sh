#!/bin/bash
# checks/changelog.sh CMAKE CHANGELOG VERSION
# The Debian changelog's top entry is the released entry of VERSION, the
# project's own, the whole version and nothing more: a release bump that
# forgets the entry, or leaves it as dch -v writes it, UNRELEASED, fails.
# The heading is read as cpack reads it, by cmake/changelog.cmake.
set -euo pipefail
check_name=changelog
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -eq 3 ] || fail "usage: $0 CMAKE CHANGELOG VERSION"
cmake=$1 changelog=$2 version=$3
[ -r "$changelog" ] || fail "cannot read $changelog"
entry=$("$cmake" "-DCHANGELOG=$changelog" -P "$checks_dir/../cmake/changelog.cmake") ||
  fail "cmake/changelog.cmake cannot read $changelog"
{ read -r top || true; read -r refusal || true; } <<<"$entry"
[ -z "$refusal" ] || fail "$refusal"
[ "$top" = "$version" ] ||
  fail "$changelog: the top entry is for $top, but the project is $version;" \
    "add an entry for $version (see HACKING.md, Releases)"
echo "$changelog: the top entry is the release of $version"
