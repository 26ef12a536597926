# The mutation sites of the declarations that mutation_ast.awk kept, one
# object each: the file, the byte range replaced, what replaces it (or, for
# a binary operator, the gap in which its token lies), the operator's class
# and a label. Nodes from macro expansions, implicit code and static
# assertions are left alone; an instantiated template gives its sites once,
# as the caller removes duplicates.
def macro: ((.range.begin // {}) | has("spellingLoc")) or ((.range.end // {}) | has("spellingLoc"));
def start: .range.begin.offset;
def stop: .range.end.offset + .range.end.tokLen;
def file: .range.begin.xfile;
def site($cls; $name; $from; $to; $text):
  {file: file, class: $cls, label: $name, from: $from, to: $to, text: $text};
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
  | (.kind == "CallExpr" or .kind == "CXXMemberCallExpr"
     or (.kind == "CXXOperatorCallExpr")
     or (.kind == "BinaryOperator" and .opcode == "=")
     or .kind == "CompoundAssignOperator"
     or (.kind == "UnaryOperator" and (.opcode == "++" or .opcode == "--")));
def constant_for($type; $text):
  if $type == "bool" then (if $text == "false" then "true" else "false" end)
  elif ($type | test("\\*|nullptr_t")) then (if $text == "nullptr" then null else "nullptr" end)
  elif ($type | test("^(const )?(float|double)$")) then (if $text == "0.0F" then "1.0F" else "0.0F" end)
  elif ($type | test("^(const )?(unsigned |signed )?(char|short|int|long|long long|std::size_t|size_t|ssize_t|pid_t|uid_t|std::u?int[0-9]+_t|u?int[0-9]+_t|__pid_t|__ssize_t|off_t|mode_t|rlim_t|std::ptrdiff_t)$"))
    then (if $text == "0" then "1" else "0" end)
  else (if $text == "{}" then null else "{}" end) end;
def sites:
  if type != "object" then empty
  elif .kind == "StaticAssertDecl" or .kind == "SubstNonTypeTemplateParmExpr" or .isImplicit == true then empty
  else
    (if macro or (.range.begin.xfile == null) then empty
     elif .kind == "BinaryOperator" or .kind == "CompoundAssignOperator" then
       .opcode as $op | select(swapped[$op] != null)
       | site($op | class_of; "\($op) to \(swapped[$op])"; (.inner[0] | stop); (.inner[1] | start); {gap: $op, by: swapped[$op]})
     elif .kind == "CXXOperatorCallExpr" and (.inner | length) == 3 then
       (.inner[0] | strip | select(.kind == "DeclRefExpr") | .referencedDecl.name // "" | ltrimstr("operator")) as $op
       | select(swapped[$op] != null)
       | (.inner[0] | strip) as $callee
       | site($op | class_of; "\($op) to \(swapped[$op])"; ($callee | start); ($callee | stop); swapped[$op])
     elif .kind == "UnaryOperator" and .opcode == "!" then
       site("logical"; "! removed"; start; start + 1; "")
     elif .kind == "IntegerLiteral" or .kind == "FloatingLiteral" or .kind == "CharacterLiteral" then
       (site("constant"; "constant +1"; start; stop; {wrap: " + 1"}),
        site("constant"; "constant -1"; start; stop; {wrap: " - 1"}))
     elif .kind == "CXXBoolLiteralExpr" then
       site("boolean"; "\(.value) to \(.value | not)"; start; stop; "\(.value | not)")
     elif .kind == "ReturnStmt" and (.inner | length) == 1 and (.inner[0] | macro | not) then
       .inner[0] as $v
       | {from: ($v | start), to: ($v | stop), type: ($v.type.qualType)} as $r
       | site("return"; "return constant"; $r.from; $r.to; {return_type: $r.type})
     else empty end),
    (if .kind == "CompoundStmt" then
       .inner[]? | select(macro | not) | select(call_or_assignment)
       | site("statement"; "statement deleted"; start; stop; "")
     else empty end),
    (.inner[]? | sites)
  end;
[.[] | sites] | unique_by([.file, .from, .label]) | .[]
