#!/usr/bin/env bash
# Runs shellcheck over the project's shell scripts, the list that lib.sh's
# shell_scripts makes (and .ci/shell-strict examines). Warnings and errors
# fail it; style notes and info do not. It follows the files that the
# scripts source (-x), checks/lib.sh above all.
#
#   bash checks/shellcheck.sh SHELLCHECK DIR
set -euo pipefail
check_name=shellcheck
# shellcheck source=checks/lib.sh
. "$(dirname "$0")/lib.sh"
shellcheck=$1 root=$2

mapfile -d '' scripts < <(shell_scripts "$root")
[ "${#scripts[@]}" -gt 0 ] || fail "no shell script found in $root"
cd "$root"
"$shellcheck" -x -S warning "${scripts[@]}" || fail "shellcheck warned about the scripts above"
echo "shellcheck: ${#scripts[@]} shell scripts in $root, no warning"
