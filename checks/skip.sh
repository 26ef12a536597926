#!/usr/bin/env bash
# Usage: skip.sh REASON
# The whole of a test that has nothing to run here: it reports itself
# skipped, or fails where REQUIRE_OPTIONAL_TESTS is set.
set -euo pipefail
check_name=skip
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"
skip "$@"
