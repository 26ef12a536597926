#!/bin/bash
# checks/windows_build.sh CMAKE CTEST SOURCE_DIR BUILD_DIR
# Configures, builds and tests the 32-bit Windows hello.exe with the windows
# preset, in BUILD_DIR, so that the native test suite covers it too. Where
# the cross compiler or Wine is missing, it reports itself skipped.
set -euo pipefail
check_name=windows_build
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -eq 4 ] || fail "usage: $0 CMAKE CTEST SOURCE_DIR BUILD_DIR"
cmake=$1 ctest=$2 source_dir=$3 build_dir=$4
missing=$("$cmake" -P "$source_dir/cmake/windows-tools.cmake") ||
  fail "cmake/windows-tools.cmake cannot say what the Windows build needs"
[ -z "$missing" ] || skip "the Windows build cannot run here (Debian: $missing)"

# The host's compiler and linker flags are for the host's compiler. A
# packager's (dpkg-buildflags' LDFLAGS, as dh exports them, hold
# -Wl,-z,relro) would reach MinGW's, which refuses them; the nested tree
# takes none.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

# CMake reads a toolchain file and the flags only when it first configures a
# tree: a tree configured from other presets or another toolchain file, or
# left by an older version of this script, is configured afresh.
configured_from=$(cd "$source_dir" && sha256sum CMakePresets.json cmake/toolchains/windows-i686.cmake)
stamp="$build_dir/configured-from.txt"
fresh=()
if [ -f "$build_dir/CMakeCache.txt" ] && [ "$(cat "$stamp" 2>/dev/null || true)" != "$configured_from" ]; then
  fresh=(--fresh)
fi

# The windows workflow's three steps, with the build tree moved (a test
# preset cannot be pointed at another tree). Every test there has its own
# timeout.
cd "$source_dir"
"$cmake" --preset windows -B "$build_dir" "${fresh[@]}" || fail "the Windows configure step failed"
printf '%s\n' "$configured_from" >"$stamp"
"$cmake" --build "$build_dir" || fail "the Windows build step failed"
# Its tests wait for states and share one Wine server, so several run at
# once, as the outer suite's do: most of the time is Wine's start.
"$ctest" --test-dir "$build_dir" --output-on-failure --no-tests=error --parallel 4 ||
  fail "the Windows test step failed"
