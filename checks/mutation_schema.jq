# One file with its mutants behind a switch read at run time (mutant
# schemata): each site's expression becomes
#   (circle_area_mutant_on(ID) ? (the mutant) : (the original)),
# a deleted statement "if (!circle_area_mutant_on(ID)) statement", a
# returned value "if (circle_area_mutant_on(ID)) return C; else return ...".
# Sites nested in another are switched inside its original; the mutants
# given by --slurpfile rebuilt (those in constant expressions or deleting
# a call that never returns, and those the compiler refused in this form)
# are left out. --rawfile text is the
# file, --arg file its name, --arg header the switch's header, which the
# first line includes; #line keeps every later line's number.
def on($id): "circle_area_mutant_on(\($id))";
# The mutant's copy on one line, so that no later line moves; a comment
# at the end of one of its lines would swallow the rest, so it goes.
def plain($m):
  ($text[$m.wfrom:$m.from] + $m.by + $text[$m.to:$m.wto]) | split("\n")
  | if length > 1 then (.[:-1] | map(sub("//.*$"; ""))) + [.[-1]] else . end | join(" ");
def wrap($group; $inner):
  reduce ($group | map(select(.mode == "expr")) + map(select(.mode == "return"))
          + map(select(.mode == "stmt")))[] as $m ($inner;
    if $m.mode == "expr" then "(" + on($m.id) + " ? (" + plain($m) + ") : (" + . + "))"
    elif $m.mode == "return" then "if (" + on($m.id) + ") return " + $m.by + "; else " + .
    else "if (!" + on($m.id) + ") " + . end);
def render($a; $b; $ms):
  if ($ms | length) == 0 then $text[$a:$b]
  else
    $ms[0].wfrom as $ga | $ms[0].wto as $gb
    | $text[$a:$ga]
      + wrap([$ms[] | select(.wfrom == $ga and .wto == $gb)];
             render($ga; $gb; [$ms[] | select(.wfrom >= $ga and .wto <= $gb and (.wfrom != $ga or .wto != $gb))]))
      + render($gb; $b; [$ms[] | select(.wfrom >= $gb)])
  end;
$rebuilt as $out
| [.[] | select(.file == $file and (.const | not) and (.id as $i | $out | index($i) | not))]
| sort_by(.wfrom, -.wto)
| "#include \"\($header)\"\n#line 1\n" + render(0; $text | length; .)
