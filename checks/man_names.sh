#!/usr/bin/env bash
# Usage: man_names.sh PAGE
# A man page names the program that man finds it by, its file's name
# (hello.1 for hello), in each place a reader looks: the title (.TH, in
# capitals), the NAME line and the SYNOPSIS. A page copied from another
# program's renders cleanly and still names that one.
set -euo pipefail
check_name=man_names
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ "$#" -eq 1 ] || fail "usage: man_names.sh PAGE"
page=$1
name=$(basename "$page")
program=${name%.*}

# The three places, from the page's source: the .TH line's first word, the
# first word of the line after .SH NAME, and the first .B after .SH SYNOPSIS.
mapfile -t found < <(awk '
  /^\.TH / && !title { title = 1; print "title " $2 }
  section == "NAME" && !/^\./ { print "NAME " $1; section = "" }
  section == "SYNOPSIS" && /^\.B / { print "SYNOPSIS " $2; section = "" }
  /^\.SH / { section = $2 }' "$page")
wrong=""
for place in "${found[@]}"; do
  where=${place%% *} word=${place#* }
  want=$program
  [ "$where" != title ] || want=${program^^}
  [ "$word" = "$want" ] || wrong+="  $where names $word, not $want"$'\n'
done
[ "${#found[@]}" -eq 3 ] || fail "$page: ${#found[@]} of the 3 places that name the program (title, NAME, SYNOPSIS) found"
[ -z "$wrong" ] || fail "$page does not name $program:"$'\n'"$wrong"
echo "$page: all 3 places (title, NAME, SYNOPSIS) name $program"
