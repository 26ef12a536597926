#!/bin/bash
# checks/pe.sh OBJDUMP STRINGS PROGRAM VERSION
# The program is a PE32 console executable for i386 whose only imports are
# Windows system DLLs, so that it runs with nothing installed, and its
# version resource gives VERSION and says what it is: in the numbers that
# Explorer shows as "File version" and "Product version" (FILEVERSION and
# PRODUCTVERSION, the fixed part of the resource) as in its strings.
set -euo pipefail
check_name=pe
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -eq 4 ] || fail "usage: $0 OBJDUMP STRINGS PROGRAM VERSION"
objdump=$1 strings=$2 program=$3 version=$4
failures=()

dump=$("$objdump" -f -p "$program") || fail "$objdump cannot read $program"
for pattern in "file format pei-i386" "architecture: i386" \
  $'Magic[ \t]+010b[ \t]+\\(PE32\\)' $'Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)'; do
  grep -Eq "$pattern" <<<"$dump" || failures+=("missing: $pattern")
done
imports=$(sed -n 's/^[[:space:]]*DLL Name: *//p' <<<"$dump" | sort -f | paste -sd ' ')
[ "$imports" = "KERNEL32.dll msvcrt.dll" ] ||
  failures+=("imports are [$imports], expected [KERNEL32.dll msvcrt.dll]")

# The fixed part of the version resource (VS_FIXEDFILEINFO) begins with the
# signature 0xFEEF04BD, then the structure's version, then the file's and
# the product's versions, each as two 32-bit words: major << 16 | minor,
# then patch << 16 | build, all little-endian.
IFS=. read -r -a parts <<<"$version"
while [ "${#parts[@]}" -lt 4 ]; do parts+=(0); done
expected="${parts[0]}.${parts[1]}.${parts[2]}.${parts[3]}"
offsets=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$program" | cut -d: -f1 || true)
if [ "$(wc -w <<<"$offsets")" -ne 1 ]; then
  failures+=("$(wc -w <<<"$offsets") fixed version parts (VS_FIXEDFILEINFO), expected 1")
else
  read -r -a words < <(od -An -v -tu4 --endian=little -j "$((offsets + 8))" -N 16 "$program")
  for field in FILEVERSION:0 PRODUCTVERSION:2; do
    name=${field%:*} first=${field#*:}
    high=${words[first]} low=${words[first + 1]}
    actual="$((high >> 16)).$((high & 0xffff)).$((low >> 16)).$((low & 0xffff))"
    [ "$actual" = "$expected" ] || failures+=("$name is $actual, not $expected")
  done
fi

# The version resource's strings, in UTF-16 as Windows keeps them: each
# name is followed by its value.
strings_output=$("$strings" -a -el "$program") || fail "$strings cannot read $program"
mapfile -t texts <<<"$strings_output"
# value_of NAME: the line after NAME's, or nothing with status 1.
value_of() {
  local i
  for ((i = 0; i + 1 < ${#texts[@]}; i++)); do
    if [ "${texts[i]}" = "$1" ]; then
      printf '%s' "${texts[i + 1]}"
      return 0
    fi
  done
  return 1
}
for pair in "FileVersion=$version" "ProductVersion=$version" "ProductName=circle-area" \
  "OriginalFilename=hello.exe" "FileDescription=" "LegalCopyright="; do
  name=${pair%%=*} wanted=${pair#*=}
  if ! value=$(value_of "$name"); then
    failures+=("no $name in the version resource")
  elif [ -n "$wanted" ] && [ "$value" != "$wanted" ]; then
    failures+=("$name is '$value', not '$wanted'")
  fi
done

if [ "${#failures[@]}" -gt 0 ]; then
  fail "$program is not a self-contained PE32 console program that says what it is:" \
    "$(printf '\n  %s' "${failures[@]}")"
fi
echo "$program: PE32, i386, console subsystem, imports $imports, version $version ($expected)"
