#!/usr/bin/env bash
# Usage: doc_test.sh markdown|man DOCUMENT WORK_DIR NAME=PROGRAM... [-- EMULATOR...]
# Runs every example session that the document shows and requires that what
# it shows is what the commands print. A session is a code block (a fenced
# block in Markdown, .EX to .EE in a man page) whose first line starts with
# "$ ": each such line is a command, and the lines after it, up to the next
# command or the block's end, are what it prints, standard output and error
# as a terminal shows them. The commands run one after another in one
# /bin/sh, in an empty folder, with the programs first on PATH by their
# names (under EMULATOR, where one is given), so that "echo $?" shows the
# status of the command before it.
set -euo pipefail
check_name=doc_test
here=$(dirname "$0")
# shellcheck source=checks/lib.sh
source "$here/lib.sh"
# shellcheck source=checks/program_on_path.sh
source "$here/program_on_path.sh"

[ "$#" -ge 3 ] || fail "usage: doc_test.sh markdown|man DOCUMENT WORK_DIR NAME=PROGRAM... [-- EMULATOR...]"
kind=$1 document=$2 work=$3
shift 3
case $kind in
  markdown) opening='^```[a-z]*$' closing='^```' ;;
  man) opening='^\.EX$' closing='^\.EE$' ;;
  *) fail "the kind must be markdown or man, not '$kind'" ;;
esac
programs=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  programs+=("$1")
  shift
done
[ "$#" -eq 0 ] || shift
emulator=("$@")

# A man page's text as it reads: the escapes that its examples use, and no
# other, for an example that uses another would be compared wrongly.
roff_text() {
  local line=$1
  line=${line//\\-/-}
  line=${line//\\ / }
  line=${line//\\&/}
  line=${line//\\(aq/\'}
  line=${line//\\e/$'\001'}
  case $line in
    *\\*) fail "$document: an example holds a roff escape that this check cannot read:"$'\n'"$1" ;;
  esac
  printf '%s' "${line//$'\001'/\\}"
}

# Each session's commands and what each shows.
commands=()
shown=()
in_block="" first=""
while IFS= read -r line || [ -n "$line" ]; do
  if [ -z "$in_block" ]; then
    if [[ $line =~ $opening ]]; then
      in_block=1 first=1
    fi
    continue
  fi
  if [[ $line =~ $closing ]]; then
    in_block=""
    continue
  fi
  if [ -n "$first" ]; then
    first=""
    if [[ $line != '$ '* ]]; then
      in_block=""
      continue
    fi
  fi
  if [ "$kind" = man ]; then
    line=$(roff_text "$line") || exit 1
  fi
  if [[ $line == '$ '* ]]; then
    commands+=("${line#\$ }")
    shown+=("")
  else
    shown[${#shown[@]} - 1]+="$line"$'\n'
  fi
done <"$document"
count=${#commands[@]}
[ "$count" -gt 0 ] || fail "$document shows no example session (a block whose first line starts with \"\$ \")"

# The programs as the documents name them, first on PATH.
rm -rf "$work"
mkdir -p "$work/bin" "$work/run"
for program in "${programs[@]}"; do
  program_on_path "$work/bin" "${program%%=*}" "${program#*=}" "${emulator[@]}"
done

# One shell for all the commands, each with its output and error together,
# as a terminal shows them, and a separator after it; the status each left
# is handed on to the next. They write into a pipe, as into a terminal: a
# file would take the file-size limit that a session may set.
for command in "${commands[@]}"; do
  printf '{ %s\n} 2>&1\ndoc_status=$?\nprintf '"'"'\\036'"'"'\n(exit $doc_status)\n' "$command"
done >"$work/session.sh"
status=0
(cd "$work/run" && PATH="$work/bin:$PATH" LC_ALL=C /bin/sh "$work/session.sh" </dev/null) |
  cat >"$work/printed" || status=$?

failures=""
i=0
while IFS= read -r -d $'\036' output; do
  if [ "$output" != "${shown[i]}" ]; then
    failures+="\$ ${commands[i]}"$'\n'"shows"$'\n'"[${shown[i]}]"$'\n'"but prints"$'\n'"[$output]"$'\n'
  fi
  i=$((i + 1))
done <"$work/printed"
if [ "$i" -ne "$count" ]; then
  fail "$document: the session's shell ended after $i of $count commands (status $status):" \
    $'\n'"$(cat "$work/printed")"
fi
[ -z "$failures" ] || fail "$document: examples that do not show what they print:"$'\n'"$failures"
echo "$document: $count example commands print what they show"
