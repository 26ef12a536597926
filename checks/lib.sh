# shellcheck shell=bash
# Sourced by the project's checks, in checks/ and .ci/: one way to fail, to
# skip and to ask for a tool. The sourcing script sets check_name, which
# prefixes every message, and runs under set -euo pipefail.
#
#   fail MESSAGE...   says MESSAGE on standard error and exits 1
#   skip REASON...    says "SKIPPED: REASON" and exits 77, CTest's skip code
#                     (SKIP_RETURN_CODE 77), unless REQUIRE_OPTIONAL_TESTS is
#                     set, as in CI, where a missing tool must fail instead
#   need TOOL...      skips (or fails) unless each TOOL is on PATH, naming
#                     the Debian packages that bring it (checks/tools.txt)
#   tool_packages TOOL prints those packages
#   tool_table FILE   prints the rows of a table such as tools.txt: TOOL PACKAGE...
#   source_files DIR  prints the project's files under DIR, relative to it
#   shell_scripts DIR prints those that are shell scripts (both NUL-ended)

set -euo pipefail

checks_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
  echo "${check_name:-check}: $*" >&2
  exit 1
}

skip() {
  if [ -n "${REQUIRE_OPTIONAL_TESTS-}" ]; then
    fail "$* (REQUIRE_OPTIONAL_TESTS is set, so this fails instead of skipping)"
  fi
  echo "SKIPPED: ${check_name:-check}: $*"
  exit 77
}

# The one reader of tools.txt (or of a table of its form, FILE): its rows,
# each "TOOL PACKAGE...", without comments or blank lines. Bash alone, so
# that it still names the package where PATH has no tools.
tool_table() {
  local name packages
  while read -r name packages; do
    if [ -n "$name" ] && [ "${name:0:1}" != "#" ]; then
      printf '%s %s\n' "$name" "$packages"
    fi
  done <"$1"
}

tool_packages() {
  local name packages
  while read -r name packages; do
    if [ "$name" = "$1" ]; then
      printf '%s\n' "$packages"
      return 0
    fi
  done < <(tool_table "$checks_dir/tools.txt")
  fail "checks/tools.txt names no package for the tool $1"
}

need() {
  local tool packages
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      packages=$(tool_packages "$tool") || exit 1
      skip "$tool not found (Debian: ${packages// /, })"
    fi
  done
}

# The files that git tracks under DIR, where git tracks any there (so that a
# build tree of any name, and what it writes, never counts); else, as in an
# unpacked source release, every file below DIR but for .git and each CMake
# build tree met on the way (a folder that holds a CMakeCache.txt), and
# build/, where the presets' trees and the checks' scratch copies lie.
source_files() {
  local root=$1 file
  if command -v git >/dev/null && [ -n "$(git -C "$root" ls-files 2>/dev/null | head -n 1)" ]; then
    # A tracked file deleted from the work tree is not there to examine.
    git -C "$root" ls-files -z | while IFS= read -r -d '' file; do
      if [ -f "$root/$file" ]; then printf '%s\0' "$file"; fi
    done
  else
    (cd "$root" && find . -mindepth 1 \( -name .git -o -path ./build \
      -o -type d -exec test -e '{}/CMakeCache.txt' ';' \) -prune -o -type f -printf '%P\0')
  fi
}

# The project's shell scripts, the one list that shellcheck
# (checks/shellcheck.sh) and .ci/shell-strict examine: every file of .ci/
# but its .txt data, bench/*.sh, checks/**/*.sh, and any other source whose
# first line runs sh or bash. The fixtures of shell-strict, lax on purpose,
# are left out; the other checks' fixture scripts are scripts like any other.
shell_scripts() {
  local root=$1 name first
  while IFS= read -r -d '' name; do
    # A case pattern's * takes slashes too: checks/*.sh is checks/**/*.sh.
    case "$name" in
    .ci/fixtures/shell-strict/* | .ci/*.txt) continue ;;
    .ci/*/*) ;;
    .ci/* | bench/*.sh | checks/*.sh)
      printf '%s\0' "$name"
      continue
      ;;
    esac
    first=""
    IFS= read -r first <"$root/$name" || true
    if [[ "$first" =~ ^#!.*[/\ ](ba)?sh([\ ]|$) ]]; then printf '%s\0' "$name"; fi
  done < <(source_files "$root")
}
