#!/bin/bash
# checks/no_sse.sh OBJDUMP FILE...
# The files, programs or objects for 32-bit x86, hold no instruction beyond
# the i686 set, so that they run on any 32-bit x86 processor, one without
# SSE or MMX as well: in OBJDUMP's disassembly, no instruction names a
# vector register (%mm, %xmm, %ymm, %zmm) and none is one of the SSE and AVX
# instructions that name none (the MXCSR's loads and stores, the fences,
# the non-temporal stores and prefetches, cache flushes, vzeroupper).
set -euo pipefail
check_name=no_sse
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -ge 2 ] || fail "usage: $0 OBJDUMP FILE..."
objdump=$1
shift

vector_register='%[xyz]?mm[0-9]'
operandless='^(ldmxcsr|stmxcsr|vldmxcsr|vstmxcsr|sfence|lfence|mfence|movnti[lq]?|prefetch(nta|t[012]|w)?|clflush(opt)?|emms|femms|vzeroupper|vzeroall)$'
total=0 bad=0
failures=()
for file in "$@"; do
  dump=$("$objdump" -d --no-show-raw-insn "$file") || fail "$objdump cannot disassemble $file"
  # An instruction's line: its address, a colon, a tab, then the mnemonic.
  instructions=$(grep -P '^ *[0-9a-f]+:\t' <<<"$dump" || true)
  count=$(grep -c . <<<"$instructions" || true)
  [ "$count" -gt 0 ] || fail "$objdump shows no instruction in $file"
  total=$((total + count))
  found=$(awk -F'\t' -v registers="$vector_register" -v bare="$operandless" '{
      text = $2
      mnemonic = text
      sub(/[ ].*/, "", mnemonic)
      if (text ~ registers || mnemonic ~ bare) print "  " $1 " " text
    }' <<<"$instructions")
  if [ -n "$found" ]; then
    n=$(grep -c . <<<"$found")
    bad=$((bad + n))
    failures+=("$file: $n of its $count instructions, among them:"$'\n'"$(head -n 10 <<<"$found")")
  fi
done

if [ "${#failures[@]}" -gt 0 ]; then
  fail "$bad of $total instructions read use SSE or MMX, which an i686 processor may lack:" \
    "$(printf '\n%s' "${failures[@]}")"
fi
files="files"
[ $# -gt 1 ] || files="file"
echo "$total instructions read in $# $files: none uses SSE or MMX"
