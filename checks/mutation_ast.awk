# Keeps, of clang's JSON dump of a translation unit, the top-level
# declarations that begin in one of the files named by the variable "files"
# (space-separated), and gives every location in them the file it lies in as
# "xfile": the dump names a file only where it changes from the location
# printed before, so that only a reader in document order can tell.
BEGIN {
  n = split(files, list, " ")
  for (i = 1; i <= n; i++) wanted[list[i]] = 1
  print "["
}
# The file named inside "includedFrom" is the includer's, not a location's.
/"includedFrom": \{/ { included = 1 }
/^ *"file": "/ {
  if (included) {
    included = 0
  } else {
    cur = $0
    sub(/^ *"file": "/, "", cur)
    sub(/",?$/, "", cur)
  }
}
/^    \{$/ { in_element = 1; decided = 0; kept = 0; held = ""; }
in_element && /"tokLen": [0-9]+/ {
  sub(/"tokLen": [0-9]+/, "&, \"xfile\": \"" cur "\"")
  if (!decided) {
    decided = 1
    kept = (cur in wanted)
    if (kept) {
      printf "%s%s", (emitted++ ? ",\n" : ""), held
    }
  }
}
in_element {
  if (!decided) {
    held = held $0 "\n"
  } else if (kept) {
    line = $0
    if (line ~ /^    },?$/) line = "    }"
    print line
  }
}
/^    },?$/ { in_element = 0 }
END { print "]" }
