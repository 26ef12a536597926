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
