#!/usr/bin/env bash
# Usage: apt_packages_test.sh TOOLS APT_PACKAGES
# Requires that APT_PACKAGES (.ci/apt-packages.txt, what CI installs) lists
# every Debian package that TOOLS (checks/tools.txt) names for a tool, so
# that no check CI runs can meet its tool missing.
set -euo pipefail
check_name=apt_packages_test
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ "$#" -eq 2 ] || fail "usage: apt_packages_test.sh TOOLS APT_PACKAGES"
tools=$1 apt=$2
missing="" count=0
while read -r tool packages; do
  read -ra package_list <<<"$packages"
  [ "${#package_list[@]}" -gt 0 ] || fail "$tools names no package for the tool $tool"
  for package in "${package_list[@]}"; do
    count=$((count + 1))
    grep -qxF "$package" "$apt" || missing+="  $package (for $tool)"$'\n'
  done
done < <(tool_table "$tools")
[ "$count" -gt 0 ] || fail "$tools names no package"
[ -z "$missing" ] || fail "$apt does not install these packages that $tools names:"$'\n'"$missing"
echo "$apt installs each of the $count packages that $tools names"
