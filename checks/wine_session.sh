#!/bin/bash
# checks/wine_session.sh start|stop WINE WINESERVER PREFIX LOG [NAME=VALUE...]
# start: one wine server for the whole test run, in a prefix made for the
# tests and sealed (see seal_prefix), with its services running. stop: ends
# the server and, with it, every Wine process of the prefix. The NAME=VALUE
# words are Wine's environment, the emulator's own (the toolchain file's).
#
# Wine's services outlive the program that started them, holding its
# standard output and error; CTest waits for those to close, so a test whose
# program started them would last until they end. Started here, with their
# output in LOG, they hold nothing of any test's.
set -euo pipefail
check_name=wine_session
# shellcheck source=checks/lib.sh
source "$(dirname "$0")/lib.sh"

[ $# -ge 5 ] || fail "usage: $0 start|stop WINE WINESERVER PREFIX LOG [NAME=VALUE...]"
action=$1 wine=$2 wineserver=$3 prefix=$4 log=$5
shift 5
wine_env=("$@")

server() {
  env "${wine_env[@]}" "$wineserver" "$@"
}

# Debian's Wine keeps the server's socket and lock in a folder of its own
# under TMPDIR (or /tmp), wine-XXXXXX, whose name it writes into the
# prefix's file wineserver. The server leaves it behind when it ends, one
# for every session: once this session's server is gone, it goes too.
remove_server_folder() {
  local name
  [ -f "$prefix/wineserver" ] || return 0
  name=$(tr -d ' \n' <"$prefix/wineserver")
  # Only a name of that form, never a path that could lead elsewhere.
  [[ $name =~ ^wine-[A-Za-z0-9]+$ ]] || return 0
  rm -rf "${TMPDIR:-/tmp}/$name"
}

if [ "$action" = stop ]; then
  # -k returns once the server has ended.
  status=0
  server -k || status=$?
  remove_server_folder
  [ "$status" -eq 0 ] || fail "no wine server was running for this prefix"
  exit 0
fi
[ "$action" = start ] || fail "the action is start or stop, not '$action'"

# A new prefix is a desktop user's: its user folders are links into the
# home, drive Z: is the whole file system, and each serial port is a link
# into /dev. Any tool that walks the build tree and follows links would walk
# the disk. The tests need none of it (Wine runs a program by its Unix path,
# on no drive): every link that leaves the prefix becomes a plain folder, or
# goes, and Z: goes. Wine's file copies (most of a new prefix, as
# bench/README.md measures it; the same bytes as the installed files)
# become links to the installed files, as some Wine
# distributions have them. Last, Wine's own update of the prefix, which would
# bring all of it back, is turned off; a newer Wine gets a new prefix
# instead (see made_by below).
seal_prefix() {
  local link target copy name installed dir
  # find follows no link, so nothing outside the prefix is walked.
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    [[ $target == /* ]] || continue # c: -> ../drive_c, inside the prefix
    if [ -d "$link" ] && [[ $link != */dosdevices/* ]]; then
      rm "$link"
      mkdir "$link"
    else
      rm "$link"
    fi
  done < <(find "$prefix" -type l -print0)

  # Where Debian's Wine keeps the 32-bit Windows side of itself: the DLLs
  # and programs, and the code page tables, of which a new prefix holds copies.
  declare -A installed_by_name=()
  for dir in /usr/lib/*/wine/i386-windows /usr/lib/wine/i386-windows /usr/share/wine/nls; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' installed; do
      installed_by_name[${installed##*/}]=$installed
    done < <(find "$dir" -maxdepth 1 \( -type f -o -type l \) -print0)
  done
  while IFS= read -r -d '' copy; do
    name=${copy##*/}
    installed=${installed_by_name[$name]-}
    if [ -n "$installed" ] && cmp -s "$copy" "$installed"; then
      ln -sf "$installed" "$copy"
    fi
  done < <(find "$prefix/drive_c/windows" -type f -print0)

  echo disable >"$prefix/.update-timestamp"
}

# Wine's services make a link for each serial port that the machine has
# whenever they start, sealed prefix or not.
remove_port_links() {
  rm -f "$prefix"/dosdevices/com* "$prefix"/dosdevices/lpt*
}

# The Wine that made a prefix: its version and, as Wine itself judges a
# prefix's age, the time of its wine.inf. A prefix made by another Wine is
# stale, and made anew: Wine's own update of it is off.
made_by=$("$wine" --version)
if [ -f /usr/share/wine/wine.inf ]; then
  made_by+=" $(stat -c %Y /usr/share/wine/wine.inf)"
fi
made_by_file="$prefix.made-by"

# One left by an interrupted run goes first: a second would not start.
server -k >/dev/null 2>&1 || true
remove_server_folder
rm -f "$log"
if [ "$(cat "$made_by_file" 2>/dev/null || true)" != "$made_by" ]; then
  rm -rf "$prefix" "$made_by_file"
fi
new_prefix=false
[ -d "$prefix" ] || new_prefix=true
# The server starts only in an existing prefix folder; wineboot fills it.
# Wine's home, in the build tree too, must exist for it to be its home.
mkdir -p "$prefix"
for variable in "${wine_env[@]}"; do
  if [[ $variable == HOME=?* ]]; then
    mkdir -p "${variable#HOME=}"
  fi
done
# It stays 30 s after its last program at most, so that a run that never
# reaches the cleanup leaves nothing behind for long. A first start builds
# the whole prefix, which takes a while.
status=0
server -p30 </dev/null >"$log" 2>&1 || status=$?
if [ "$status" -eq 0 ]; then
  env "${wine_env[@]}" "$wine" wineboot --init </dev/null >>"$log" 2>&1 || status=$?
fi
[ "$status" -eq 0 ] || fail "Wine did not start (status $status): $(cat "$log")"
remove_port_links
if [ "$new_prefix" = true ]; then
  seal_prefix
  echo "$made_by" >"$made_by_file"
fi
