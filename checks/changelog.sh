#!/bin/bash
# checks/changelog.sh CHANGELOG VERSION
# The Debian changelog's top entry is the released entry of VERSION, the
# project's own, the whole version and nothing more: a release bump that
# forgets the entry, or leaves it as dch -v writes it, UNRELEASED, fails.
set -euo pipefail
check_name=changelog
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -eq 2 ] || fail "usage: $0 CHANGELOG VERSION"
changelog=$1 version=$2
heading=$(head -n 1 "$changelog") || fail "cannot read $changelog"
# The heading cmake/changelog.cmake reads for cpack: "circle-area (1.0.0) unstable; urgency=medium".
pattern='^circle-area \(([^)]+)\) ([A-Za-z0-9-]+); urgency=[a-z]+$'
[[ $heading =~ $pattern ]] ||
  fail "$changelog: the first line is not the heading of a changelog entry for circle-area" \
    "(\"circle-area (<version>) unstable; urgency=medium\"): $heading"
top=${BASH_REMATCH[1]} distribution=${BASH_REMATCH[2]}
[ "$top" = "$version" ] ||
  fail "$changelog: the top entry is for $top, but the project is $version;" \
    "add an entry for $version (see HACKING.md, Releases)"
[ "$distribution" != UNRELEASED ] ||
  fail "$changelog: the top entry is still UNRELEASED, as dch -v leaves it;" \
    "release it with 'dch -r \"\" --changelog packaging/changelog' (see HACKING.md, Releases)"
echo "$changelog: the top entry is the release of $version"
