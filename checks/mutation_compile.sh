#!/usr/bin/env bash
# The compiler launcher of the mutation trees: through ccache, so that the
# trees after the first and the restored sources after each mutant cost
# almost nothing, and without -Werror, so that a mutant that only draws a
# warning (a variable left unused) is judged rather than counted stillborn.
set -euo pipefail
exec ccache "$@" -Wno-error
