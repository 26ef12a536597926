# The sites in one file (--arg abs, its path in the tree that was dumped;
# --rawfile text, its contents) as mutants, one object each: the site with
# its replacement ("by"), its line's number and text before and after.
def constant_for($type; $was):
  ($type | sub("^const "; "")) as $t
  | if $t == "bool" then (if $was == "false" then "true" else "false" end)
    elif ($t | test("\\*|nullptr_t")) then (if $was == "nullptr" then null else "nullptr" end)
    elif ($t | test("^(float|double)$")) then (if $was == "0.0F" then "1.0F" else "0.0F" end)
    elif ($t | test("^((unsigned |signed )?(char|short|int|long|long long)|unsigned|(std::)?(size_t|ssize_t|ptrdiff_t|u?int[0-9]+_t)|__pid_t|pid_t|__ssize_t|uid_t|off_t|mode_t|rlim_t)$"))
      then (if $was == "0" then "1" else "0" end)
    elif $was == "{}" then null
    else "{}" end;
def line_at($s; $at): ($s[0:$at] | split("\n") | length) as $n | {n: $n, text: ($s | split("\n") | .[$n - 1])};
[.[] | select(.file == $abs)] | unique_by([.from, .label]) | sort_by(.from, .label) | .[]
# A site whose place the finder could not tell would be cut from the wrong
# text: the run stops instead.
| if ([.from, .to, .wfrom, .wto] | all(type == "number")) then . else
    error("mutation: no place in \($file) for the site \(.label) at \(.wfrom)-\(.wto)") end
| $text[.from:.to] as $was
| (if (.text | type) == "string" then .text
   elif .text.gap then
     .text.gap as $gap | ($was | index($gap)) as $i
     | if $i == null then null else $was[0:$i] + .text.by + $was[$i + ($gap | length):] end
   elif .text.wrap then "(" + $was + .text.wrap + ")"
   elif .text.return_type then constant_for(.text.return_type; $was)
   else null end) as $by
| select($by != null)
| line_at($text; .from) as $line
# Of a chain of && and ||, whose operators bind unlike, the mutant is its
# node's, as the switch chooses it: the node in parentheses, so that a
# mutant rebuilt from the text, and the line printed, are the same.
| (if .class == "logical" and (.text | type) == "object" and .text.gap then
     {from: .wfrom, to: .wto, by: ("(" + $text[.wfrom:.from] + $by + $text[.to:.wto] + ")")}
   else {from: .from, to: .to, by: $by} end) as $m
| ($text[0:$m.from] + $m.by + $text[$m.to:]) as $after
| {file: $file, from: $m.from, to: $m.to, by: $m.by, class: .class, label: .label, line: $line.n, before: $line.text,
   after: ($after | split("\n") | .[$line.n - 1]), wfrom: .wfrom, wto: .wto, mode: .mode, const: .const}
