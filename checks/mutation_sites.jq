# The mutation sites of the declarations that mutation_ast.awk kept, one
# object each: the file, the byte range replaced and what replaces it (or,
# for a binary operator, the gap in which its token lies), the operator's
# class and a label; and for the schema (mutation_schema.jq) the range of
# the expression or statement that the switch chooses between, how it
# chooses, and whether the site lies in a constant expression, where no
# switch read at run time may stand. What a macro's expansion brings is left
# alone: a literal or operator token spelled in a macro's body, and implicit
# code and static assertions; an operand, a returned value or a statement
# that is a macro's name (errno, EINTR) is placed by that name. An
# instantiated template gives its sites again, which the caller removes.
def in_macro: has("spellingLoc");
def macro: (.range.begin // {} | in_macro) or (.range.end // {} | in_macro);
# A location in a macro's expansion has its place in the file in
# expansionLoc, the macro's name.
def loc: .expansionLoc // .;
def start: .range.begin | loc | .offset;
# A macro's name ends its place in the file, unless the macro takes
# arguments (WIFSIGNALED(status)): then its closing parenthesis does. The
# mutated files' texts come as $texts, by path.
def past_arguments($s):
  if $s != null and ($s[.:] | test("^\\s*\\(")) then
    [($s[.:] | index("(")) + . + 1, 1]
    | until(.[1] == 0; [.[0] + 1, .[1] + ({"(": 1, ")": -1}[$s[.[0]:.[0] + 1]] // 0)])
    | .[0]
  else . end;
def stop: .range.end as $e | ($e | loc) as $l | $l.offset + $l.tokLen
  | if ($e | in_macro) then past_arguments($texts[0][$l.xfile]) else . end;
def site($cls; $name; $from; $to; $text; $mode; $const):
  {file: (.range.begin | loc | .xfile), class: $cls, label: $name, from: $from, to: $to, text: $text,
   wfrom: start, wto: stop, mode: $mode, const: $const};
def strip: if (.kind == "ExprWithCleanups" or .kind == "ImplicitCastExpr"
               or .kind == "CXXBindTemporaryExpr" or .kind == "MaterializeTemporaryExpr")
             and (.inner | length) == 1 then .inner[0] | strip else . end;
def swapped: {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "==",
              "&&": "||", "||": "&&", "+": "-", "-": "+", "*": "/", "/": "*",
              "+=": "-=", "-=": "+=", "*=": "/=", "/=": "*="};
def class_of: if . == "&&" or . == "||" then "logical"
              elif test("^[<>=!]") then "relational" else "arithmetic" end;
# A statement that is a call or an assignment, seen through the void cast
# that drops a result.
def call_or_assignment:
  strip | if (.kind == "CStyleCastExpr" or .kind == "CXXStaticCastExpr")
             and .type.qualType == "void" then .inner[0] | strip else . end
  | (.kind == "CallExpr" or .kind == "CXXMemberCallExpr" or .kind == "CXXOperatorCallExpr"
     or (.kind == "BinaryOperator" and .opcode == "=")
     or .kind == "CompoundAssignOperator"
     or (.kind == "UnaryOperator" and (.opcode == "++" or .opcode == "--")));
# A call of a function that never returns (exit, _exit, abort). Behind the
# switch its deletion may let control fall off the end of a function that
# must not return, which the compiler takes as never happening, and so
# drops the switch: such a mutant is rebuilt on its own instead.
def noreturn_call:
  strip | if (.kind == "CStyleCastExpr" or .kind == "CXXStaticCastExpr")
             and .type.qualType == "void" then .inner[0] | strip else . end
  | .kind == "CallExpr"
    and ((.inner[0] | strip | .referencedDecl.type.qualType // "") | test("noreturn"));
def sites($const):
  if type != "object" then empty
  elif .kind == "StaticAssertDecl" or .kind == "SubstNonTypeTemplateParmExpr" or .isImplicit == true then empty
  else
    ($const or .kind == "ConstantExpr" or .constexpr == true or .kind == "NonTypeTemplateParmDecl") as $c
    | (if (.range.begin // {} | loc | .xfile) == null then empty
     # The operator is found in the text between its operands, where a
     # macro's own operator is not.
     elif .kind == "BinaryOperator" or .kind == "CompoundAssignOperator" then
       .opcode as $op | select(swapped[$op] != null)
       | site($op | class_of; "\($op) to \(swapped[$op])"; (.inner[0] | stop); (.inner[1] | start);
              {gap: $op, by: swapped[$op]}; "expr"; $c)
     elif .kind == "CXXOperatorCallExpr" and (.inner | length) == 3 then
       (.inner[0] | strip | select(.kind == "DeclRefExpr") | .referencedDecl.name // "" | ltrimstr("operator")) as $op
       | select(swapped[$op] != null)
       | (.inner[0] | strip) as $callee
       | select($callee | macro | not)
       | site($op | class_of; "\($op) to \(swapped[$op])"; ($callee | start); ($callee | stop); swapped[$op]; "expr"; $c)
       | .token = $op
     elif .kind == "UnaryOperator" and .opcode == "!" and (.range.begin | in_macro | not) then
       site("logical"; "! removed"; start; start + 1; ""; "expr"; $c) | .token = "!"
     elif macro and (.kind | test("Literal")) then empty
     elif .kind == "IntegerLiteral" or .kind == "FloatingLiteral" or .kind == "CharacterLiteral" then
       (site("constant"; "constant +1"; start; stop; {wrap: " + 1"}; "expr"; $c),
        site("constant"; "constant -1"; start; stop; {wrap: " - 1"}; "expr"; $c))
     elif .kind == "CXXBoolLiteralExpr" then
       .value as $value
       | site("boolean"; "\($value) to \($value | not)"; start; stop; "\($value | not)"; "expr"; $c)
       | .token = "\($value)"
     elif .kind == "ReturnStmt" and (.inner | length) == 1 and (.range.begin | in_macro | not) then
       .inner[0] as $v
       | site("return"; "return constant"; ($v | start); ($v | stop); {return_type: $v.type.qualType}; "return"; $c)
     else empty end),
    (if .kind == "CompoundStmt" then
       .inner[]? | select(call_or_assignment)
       | site("statement"; "statement deleted"; start; stop; ""; "stmt"; $c or noreturn_call)
     else empty end),
    (.inner[]? | sites($c))
  end;
[.[] | sites(false)] | unique_by([.file, .from, .label]) | .[]
