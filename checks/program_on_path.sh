# shellcheck shell=bash
# Sourced by the checks that run a built program the way a user does, by its
# name on PATH.
#
#   program_on_path BIN NAME PROGRAM [EMULATOR...]
# makes BIN/NAME run PROGRAM: a link to it, or, where the build has an
# emulator, a script that starts it under the emulator. The sourcing script
# runs under set -euo pipefail, as this
# file does wherever it is sourced from.

set -euo pipefail
program_on_path() {
  local bin=$1 name=$2 program=$3
  shift 3
  if [ "$#" -eq 0 ]; then
    ln -s "$program" "$bin/$name"
  else
    # %q quotes each word for the shell, whatever it holds.
    printf '#!/bin/sh\nexec%s "$@"\n' "$(printf ' %q' "$@" "$program")" >"$bin/$name"
    chmod 0700 "$bin/$name"
  fi
}
