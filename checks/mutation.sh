#!/usr/bin/env bash
# The mutation run: every site of the standard mutation operators in the
# given sources, found in clang's view of the code (so that comments,
# strings and static assertions are never touched), each changed on its own
# and judged by the tests. One build tree per worker, one worker per CPU the
# process may use, without -Werror (a mutant that only draws a warning is
# judged, not stillborn). The trees are built once with every mutant behind
# a switch read at run time (mutant schemata, checks/mutation_schema.jq);
# a mutant that cannot stand behind it (in a constant expression, refused
# by the compiler there, or deleting a call that never returns, where the
# compiler would drop the switch) is rebuilt on its own: ninja rebuilds
# what it touches.
#
#   mutation.sh [--select PREFIX=REGEX[=PROGRAM]]... [--define NAME=VALUE]...
#               [--target TRIPLE=FILE=TEST]... [--preset NAME]
#               SOURCE WORK EQUIVALENTS FILE...
#
# FILE is relative to SOURCE; each --define configures the trees (what
# no test needs, left out, is not rebuilt for each mutant). Each --target
# also finds FILE's sites as clang sees it for TRIPLE, where the suite has
# TEST, the test that builds and runs it for that target: code that only
# that target compiles (hello's Windows branch) has its mutants too. First a traced run: every test of the suite
# (`ctest --preset NAME`'s tests, default ci) once, one at a time in each
# tree, each switch that is reached recording its mutant in a map of the
# test's own (checks/mutation_switch.hpp, checks/mutation_trace.sh). It is
# the baseline, and must pass. A mutant behind the switch is then judged by
# the tests that reach it, fastest first, to the first failure; one that no
# test reaches survives unrun. A test that does not reach it runs exactly
# the code that passed in the traced run, so those tests are the whole
# suite's judgement. A mutant rebuilt on its own (ninja rebuilds what it
# touches) is judged by the tests that reach any switch of the files under
# its PREFIX (of all the files, under none), and by those that REGEX
# matches (its program's tests), fastest first: the output tests first,
# with only the target PROGRAM rebuilt, then the others, with the whole
# tree. Killed: a test failed, timed out (its CTest timeout), or spent
# more CPU time in one process than ten times its traced time and 3 s.
# Stillborn: the build failed.
#
# EQUIVALENTS lists the survivors that cannot change what a program does,
# one a line: file, label, the text of its line (trimmed), and why, joined
# by tabs; "#" begins a comment. The run fails on a survivor not listed
# there, and on a listed one that was killed or no longer exists.
set -euo pipefail
check_name=mutation
# shellcheck source=checks/lib.sh
. "$(dirname "$0")/lib.sh"

selects=()
targets=()
defines=()
preset=ci
while [ $# -gt 0 ]; do
  case $1 in
    --select) selects+=("$2"); shift 2 ;;
    --define) defines+=("-D$2"); shift 2 ;;
    --preset) preset=$2; shift 2 ;;
    --target) targets+=("$2"); shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 4 ] || fail "usage: mutation.sh [--select PREFIX=REGEX[=PROGRAM]]... [--define NAME=VALUE]... [--target TRIPLE=FILE=TEST]... [--preset NAME] SOURCE WORK EQUIVALENTS FILE..."
source_dir=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
equivalents=$3
shift 3
files=("$@")
[ -f "$equivalents" ] || fail "no equivalents file $equivalents"
need clang++-19 jq mawk ccache
started=$SECONDS

# The compiler cache outlives a run; the rest is made anew.
run=$work/run
rm -rf "$run"
mkdir -p "$run/results" "$run/claims" "$run/home" "$run/tmp"
# The mutation trees keep to themselves: what their builds write goes
# here, and what their tests write to each worker's own.
export HOME=$run/home TMPDIR=$run/tmp
# The tests' precompiled header (given with -include) is cached only where
# ccache may ignore the macros and time macros it cannot see through.
export CCACHE_DIR=$work/ccache CCACHE_BASEDIR=$run CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros

tree() { printf '%s/w%d/src' "$run" "$1"; }
build_dir() { printf '%s/build/%s' "$(tree "$1")" "$preset"; }
# A copy of the sources (or of the first tree's, with the schemata) without
# build trees or history, configured.
make_tree() {
  local w=$1 from=${2:-$source_dir}
  mkdir -p "$(tree "$w")"
  tar -C "$from" --exclude=./build --exclude=./.git -cf - . | tar -C "$(tree "$w")" -xf -
  # Warnings are not errors here, in a tree that a test configures from
  # these presets too (the Windows build of hello).
  if [ -f "$(tree "$w")/CMakePresets.json" ]; then
    jq '(.configurePresets // []) |= walk(if type == "string" then gsub("(^| )-Werror(=[^ ]*)?"; "") else . end)' \
      "$(tree "$w")/CMakePresets.json" >"$run/presets.json"
    mv "$run/presets.json" "$(tree "$w")/CMakePresets.json"
  fi
  mkdir -p "$run/w$w/home" "$run/w$w/tmp"
  (cd "$(tree "$w")" && cmake --preset "$preset" "${defines[@]}" -DCMAKE_CXX_COMPILER_LAUNCHER="$checks_dir/mutation_compile.sh" \
    >"$run/w$w/configure.log" 2>&1) || fail "a mutation tree does not configure ($run/w$w/configure.log)"
}

for f in "${files[@]}"; do
  [ -f "$source_dir/$f" ] || fail "no such source: $f"
  # Offsets are bytes, and jq counts characters.
  if LC_ALL=C grep -q '[^ -~	]' "$source_dir/$f"; then
    fail "$f holds other characters than printable ASCII, which the site finder cannot place"
  fi
done
make_tree 0
# The sources as they were when the run began, which the mutants are cut
# from: an edit made meanwhile does not move their offsets.
pristine=$run/pristine
make_tree_copy() { mkdir -p "$2" && tar -C "$1" --exclude=./build --exclude=./.git -cf - . | tar -C "$2" -xf -; }
make_tree_copy "$(tree 0)" "$pristine"

# The sites, from clang's JSON dump of each mutated source in the
# compilation database (a header is seen through the sources that include
# it). The dump of the standard headers is large: mawk keeps only the
# declarations in the mutated files.
absolute=()
for f in "${files[@]}"; do absolute+=("$(tree 0)/$f"); done
sites=$run/sites.jsonl
: >"$sites"
# The mutated files' texts by path, where the site finder reads past a
# macro's arguments.
for a in "${absolute[@]}"; do jq -Rs --arg path "$a" '{($path): .}' "$a"; done | jq -s add >"$run/texts.json"
# One dump at a time per CPU; a dump for another target names it.
dump_sites() {
  local file=$1 directory=$2 command=$3 triple=$4 args=()
  eval "set -- $command"
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      -o | -MF | -MT | -MQ) shift 2 ;;
      -c | -MD | -MMD) shift ;;
      *) args+=("$1"); shift ;;
    esac
  done
  if [ -n "$triple" ]; then args+=("--target=$triple"); fi
  # GCC's options that clang lacks are ignored, not refused.
  (cd "$directory" && clang++-19 "${args[@]}" -fsyntax-only -w -Wno-unknown-warning-option \
    -Wno-unused-command-line-argument -Xclang -ast-dump=json) |
    mawk -v files="${absolute[*]}" -f "$checks_dir/mutation_ast.awk" |
    jq -c --slurpfile texts "$run/texts.json" -f "$checks_dir/mutation_sites.jq" >"$run/sites-$(basename "$file")${triple:+-$triple}.jsonl"
}
# The compilation database's sources, then those given by --target for a
# test that the suite has, each with its triple (a header's sites are the
# same text's wherever the dumps find them, and are merged).
jq -r '.[] | [.file, .directory, .command // (.arguments | @sh), ""] | @tsv' \
  "$(build_dir 0)/compile_commands.json" >"$run/dumps.tsv"
for t in "${targets[@]}"; do
  triple=${t%%=*} rest=${t#*=}
  file=$(tree 0)/${rest%%=*} test=${rest#*=}
  if (cd "$(tree 0)" && ctest --preset "$preset" -N -R "^${test//./\\.}\$") | grep -q '^Total Tests: [1-9]'; then
    jq -r --arg f "$file" --arg t "$triple" '.[] | select(.file == $f) | [.file, .directory, .command // (.arguments | @sh), $t] | @tsv' \
      "$(build_dir 0)/compile_commands.json" >>"$run/dumps.tsv"
  else
    echo "mutation: the suite has no $test: ${rest%%=*} is not dumped for $triple"
  fi
done
dumped=0
pids=()
while IFS=$'\t' read -r file directory command triple; do
  listed=0
  for a in "${absolute[@]}"; do
    if [ "$file" = "$a" ]; then listed=1; fi
  done
  [ "$listed" -eq 1 ] || continue
  if [ "${#pids[@]}" -ge "$(nproc)" ]; then
    wait "${pids[0]}" || fail "the sites of a source were not found"
    pids=("${pids[@]:1}")
  fi
  dump_sites "$file" "$directory" "$command" "$triple" &
  pids+=($!)
  dumped=$((dumped + 1))
done <"$run/dumps.tsv"
for pid in "${pids[@]}"; do
  wait "$pid" || fail "the sites of a source were not found"
done
cat "$run"/sites-*.jsonl >"$sites"
[ "$dumped" -gt 0 ] || fail "the compilation database holds none of ${files[*]}"


# Each site as a mutant, numbered: the site, its replacement, its line.
mutants=$run/mutants.jsonl
for f in "${files[@]}"; do
  jq -c -s --rawfile text "$pristine/$f" --arg abs "$(tree 0)/$f" --arg file "$f" \
    -f "$checks_dir/mutation_mutants.jq" "$sites"
done | jq -c -s 'to_entries[] | .value + {id: (.key + 1)}' >"$mutants"
total=$(wc -l <"$mutants")
[ "$total" -gt 0 ] || fail "no mutation site in ${files[*]}"
workers=$(nproc)
if [ "$workers" -gt "$total" ]; then workers=$total; fi
echo "mutation: $total mutants in ${#files[@]} files from $dumped translation units; $workers workers"

# The schemata in the first tree, built with every CPU. Where the compiler
# refuses a line, its mutants are rebuilt on their own instead, and the
# schemata are made again without them. Those in constant expressions are
# never switched.
demoted=$run/rebuilt-ids.txt
: >"$demoted"
write_schemata() {
  local f
  for f in "${files[@]}"; do
    jq -r -s --rawfile text "$pristine/$f" --arg file "$f" --arg header "$checks_dir/mutation_switch.hpp" \
      --slurpfile rebuilt "$demoted" -f "$checks_dir/mutation_schema.jq" "$mutants" >"$(tree 0)/$f"
  done
}
for ((round = 1; ; round++)); do
  write_schemata
  if cmake --build "$(build_dir 0)" -j"$(nproc)" -- -k 0 >"$run/w0/build.log" 2>&1; then break; fi
  cp "$run/w0/build.log" "$run/w0/build-$round.log"
  [ "$round" -lt 10 ] || fail "the schemata do not build after $round rounds ($run/w0/build.log)"
  before=$(wc -l <"$demoted")
  for f in "${files[@]}"; do
    # The lines the compiler names in the file, in errors and in the
    # instantiations that lead to them (not in warnings, which stay
    # warnings here). Of the switched mutants on such a line, those of
    # the first class in this order are rebuilt, the likeliest to be
    # refused there (a sum of two pointers, a constant narrowed in braces).
    { grep -E ': (fatal )?error: |required from' "$run/w0/build.log" | grep -oE "(^|[ /])${f//./\\.}:[0-9]+:" || true; } | sed -E 's/.*:([0-9]+):$/\1/' | sort -un |
      while read -r n; do
        jq -r -s --rawfile text "$pristine/$f" --arg file "$f" --argjson n "$n" --slurpfile out "$demoted" '
          [.[] | select(.file == $file and (.const | not) and (.id as $i | $out | index($i) | not))
           | ($text[0:.wfrom] | split("\n") | length) as $first
           | select($first <= $n and $first + ($text[.wfrom:.wto] | split("\n") | length) - 1 >= $n)]
          | (first(("arithmetic", "constant", "return", "statement") as $c | [.[] | select(.class == $c)]
                   | select(length > 0)) // .) | .[].id' "$mutants"
      done
  done | sort -un | cat "$demoted" - | sort -un >"$demoted.new"
  mv "$demoted.new" "$demoted"
  [ "$(wc -l <"$demoted")" -gt "$before" ] ||
    fail "the schemata do not build, and the errors name no mutant's line ($run/w0/build.log)"
done
echo "mutation: the schemata built in $round rounds; $(wc -l <"$demoted") mutants rebuilt on their own ($((SECONDS - started)) s)"

# The other trees, copies of the first, whose compilations the cache then
# holds, the CPUs shared among them.
for ((w = 1; w < workers; w++)); do make_tree "$w" "$(tree 0)"; done
pids=()
jobs=1
if [ "$workers" -gt 1 ]; then jobs=$(($(nproc) / (workers - 1))); fi
for ((w = 1; w < workers; w++)); do
  cmake --build "$(build_dir "$w")" -j"$((jobs > 0 ? jobs : 1))" >"$run/w$w/build.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "a mutation tree does not build unmutated (logs in $run/w*/build.log)"
done
echo "mutation: $workers trees built ($((SECONDS - started)) s)"


# Every test's command behind the launcher (checks/mutation_trace.sh): the
# tree's own test files, not those of a tree that a test builds inside it
# (it has a cache of its own), nor the generated test lists' placeholders.
launch() {
  local bdir=$1 file dir
  while IFS= read -r file; do
    dir=$(dirname "$file")
    while [ "$dir" != "$bdir" ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ "$dir" = "$bdir" ] || continue
    sed -E -i "/mutation_trace\\.sh/! s|^( *)add_test\\( *(\\[=*\\[[^]]*\\]=*\\]) +([^\"])|\\1add_test(\\2 \"$BASH\" \"$checks_dir/mutation_trace.sh\" \\2 \\3|;
               /mutation_trace\\.sh/! s|^( *)add_test\\( *(\\[=*\\[[^]]*\\]=*\\]) +\"|\\1add_test(\\2 \"$BASH\" \"$checks_dir/mutation_trace.sh\" \\2 \"|" "$file"
  done < <(grep -rl --include='CTestTestfile.cmake' --include='*_tests.cmake' '^ *add_test(' "$bdir")
}
for ((w = 0; w < workers; w++)); do launch "$(build_dir "$w")"; done

# The tests by number and name, as ctest numbers them.
(cd "$(tree 0)" && ctest --preset "$preset" -N) |
  sed -nE 's/^ *Test +#([0-9]+): (.*)$/\1\t\2/p' >"$run/tests.tsv"
tests=$(wc -l <"$run/tests.tsv")
[ "$tests" -gt 0 ] || fail "the suite has no test"

# The traced run: each tree every workers-th test, one at a time, each
# with a map of its own. It is also the baseline: the unmutated trees must
# pass, or every mutant would pass for killed.
in_tree() {
  local w=$1
  shift
  (cd "$(tree "$w")" && HOME=$run/w$w/home TMPDIR=$run/w$w/tmp "$@")
}
pids=()
for ((w = 0; w < workers; w++)); do
  mkdir -p "$run/w$w/trace"
  [ "$w" -lt "$tests" ] || continue
  CIRCLE_AREA_MUTATION_TRACE=$run/w$w/trace CIRCLE_AREA_MUTATION_SIZE=$((total + 1)) \
    CIRCLE_AREA_MUTATION_SWITCH=$run/w$w/circle_area_mutant \
    in_tree "$w" ctest --preset "$preset" -j1 -I "$((w + 1)),$tests,$workers" >"$run/w$w/traced.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "the unmutated trees fail their tests (logs in $run/w*/traced.log)"
done
# Each test's time, and the mutants each reaches (a map's set bytes).
sed -nE 's/.* Test +#([0-9]+): .* ([0-9.]+) sec$/\1\t\2/p' "$run"/w*/traced.log | sort -n >"$run/times.tsv"
[ "$(wc -l <"$run/times.tsv")" -eq "$tests" ] || fail "the traced run ran $(wc -l <"$run/times.tsv") of $tests tests"
# Each test's bound when it judges a mutant, in CPU time of each of its
# processes: ten times its traced time, and 3 s more (a hundred times that
# of most). A process spends more CPU time than the clock shows only with
# threads running at once, and ten fit in that.
awk -F '\t' 'NR == FNR { name[$1] = $2; next } { printf "%s\t%d\n", name[$1], 3 + 10 * $2 + 0.5 }' \
  "$run/tests.tsv" "$run/times.tsv" >"$run/limits.tsv"
while IFS=$'\t' read -r number name; do
  map=$(printf '%s' "$run"/w*/trace/"${name//\//%}.map")
  [ -f "$map" ] || fail "the traced run left no map for $name"
  od -An -v -tu1 -w1 "$map" | awk -v t="$number" '$1 != 0 { print NR - 1 "\t" t }'
done <"$run/tests.tsv" >"$run/reach.tsv"
# A --target's test that skipped (its tools missing) judged nothing: the
# code only it runs would count as surviving.
for t in "${targets[@]}"; do
  test=${t##*=}
  if grep -Eq "Test +#[0-9]+: ${test//./\\.} \.+\*+Skipped" "$run"/w*/traced.log; then
    fail "$test skipped in the traced run, so the code that only it runs cannot be judged (its log says what it lacks: $run/w*/traced.log)"
  fi
done
echo "mutation: the traced run passed: $(cut -f2 "$run/reach.tsv" | sort -u | wc -l) of $tests tests reach a mutant ($((SECONDS - started)) s)"

# The mutants as the workers read them, the replacement last (read keeps
# an empty last field; tabs in a row elsewhere would run together), and
# each file's schemata kept aside to be put back.
jq -r --slurpfile rebuilt "$demoted" \
  '[.id, .file, .from, .to, (if .const or (.id as $i | $rebuilt | index($i)) then "rebuilt" else "switched" end), .by] | @tsv' \
  "$mutants" >"$run/mutants.tsv"
for f in "${files[@]}"; do cp "$(tree 0)/$f" "$(tree 0)/$f.schema"; done
echo "mutation: $(cut -f5 "$run/mutants.tsv" | grep -c '^switched$') mutants behind the switch"

# Each mutant's tests, fastest first (by the traced run's time): those
# that reach it behind the switch; for one
# rebuilt, those that reach any switch of its program's files (or of any
# file, under no --select) and those that its --select's REGEX matches.
selection() {
  local rest=${1#*=}
  case $2 in
    prefix) printf '%s' "${1%%=*}" ;;
    regex) [[ $rest == *=* ]] && printf '%s' "${rest%=*}" || printf '%s' "$rest" ;;
    program) [[ $rest == *=* ]] && printf '%s' "${rest##*=}" ;;
  esac
  return 0
}
for s in "${selects[@]}"; do
  prefix=$(selection "$s" prefix) regex=$(selection "$s" regex) \
    awk -F '\t' '$2 ~ ENVIRON["regex"] { print ENVIRON["prefix"] "\t" $1 }' "$run/tests.tsv"
done >"$run/selected.tsv"
for s in "${selects[@]}"; do selection "$s" prefix; echo; done >"$run/prefixes.txt"
awk -F '\t' -v run="$run" '
  function group(file,   i) {
    for (i = 1; i <= np; i++) if (index(file, prefix[i]) == 1) return prefix[i]
    return ""
  }
  # The tables read whole first (any may be empty), the mutants last.
  BEGIN {
    while ((getline line < (run "/times.tsv")) > 0) { split(line, f, "\t"); time[f[1]] = f[2] }
    while ((getline line < (run "/prefixes.txt")) > 0) if (line != "") prefix[++np] = line
    while ((getline line < (run "/mutants.tsv")) > 0) { split(line, f, "\t"); file[f[1]] = f[2] }
    while ((getline line < (run "/reach.tsv")) > 0) {
      split(line, f, "\t")
      reach[f[1]] = reach[f[1]] " " f[2]
      any[group(file[f[1]]), f[2]] = 1; any["*", f[2]] = 1
    }
    while ((getline line < (run "/selected.tsv")) > 0) { split(line, f, "\t"); sel[++n] = f[1]; seln[n] = f[2] }
  }
  {
    id = $1
    if ($5 == "switched") {
      k = split(reach[id], list, " ")
      for (i = 1; i <= k; i++) print id "\t" list[i] "\t" time[list[i]]
      if (k == 0) print id "\t\t0"
    } else {
      split("", chosen)
      g = group($2)
      if (g == "") g = "*"
      for (t in time) if ((g, t) in any) chosen[t] = 1
      for (i = 1; i <= n; i++) if (index($2, sel[i]) == 1) chosen[seln[i]] = 1
      m = 0
      for (t in chosen) { print id "\t" t "\t" time[t]; m++ }
      if (m == 0) print id "\t\t0"
    }
  }' "$run/mutants.tsv" |
  sort -t $'\t' -k1,1n -k3,3g -k2,2n |
  awk -F '\t' '
    function out() { if (id != "") print id "\t" (list == "" ? "-" : list) }
    function tier(t) { return t < 0.1 ? 0 : t < 1 ? 1 : 2 }
    $1 != id { out(); id = $1; list = "" }
    $2 != "" {
      list = list (list == "" ? "" : tier($3) == last ? "," : ";") $2; last = tier($3)
    }
    END { out() }' >"$run/plan.tsv"
# The output tests, which a rebuilt mutant meets first with only its
# program rebuilt (what they run).
(cd "$(tree 0)" && ctest --preset "$preset" -N -L '^output$') |
  sed -nE 's/^ *Test +#([0-9]+): .*$/\1/p' >"$run/output-tests.txt"

# The verdict on tree w as it now is, by the tests given (numbers, fastest
# first) to the first failure. ctest -j1 runs tests in their order in the
# suite, so they go in tiers of their traced time (";" between tiers:
# below 0.1 s, below 1 s, the rest), one ctest each. Each process of a
# test may spend its bound in CPU time (the launcher,
# checks/mutation_trace.sh), which the machine's load does not stretch, so
# that a mutant that spins is killed soon; on the clock, only each test's
# own CTest timeout bounds it, so that a loaded machine, which slows a
# test that no mutant broke, kills nothing that the suite's own deadlines
# would not. A test that timed out so is
# recorded in the worker's timeouts.tsv: mutant, test.
verdict_of() {
  local w=$1 list=$2 log=$3 id=$4 tier status
  local tier_log=$run/w$w/tier.log
  if [ -z "$list" ] || [ "$list" = - ]; then
    echo survived
    return
  fi
  for tier in ${list//;/ }; do
    status=0
    CIRCLE_AREA_MUTATION_LIMITS=$run/limits.tsv in_tree "$w" ctest --preset "$preset" -j1 --stop-on-failure \
      -I "0,0,0,$tier" >"$tier_log" 2>&1 || status=$?
    cat "$tier_log" >>"$log"
    [ "$status" -eq 0 ] && continue
    sed -nE "s/^.* Test +#([0-9]+): .*\*\*\*Timeout .*$/$id\t\1/p" "$tier_log" >>"$run/w$w/timeouts.tsv"
    echo killed
    return
  done
  echo survived
}

# The tests of a tiered list that are output tests (keep), or the others
# (drop), in the same tiers.
tiers_of() {
  awk -v list="$1" -v how="$2" '
    { output[$1] = 1 }
    END {
      n = split(list, tiers, ";")
      for (i = 1; i <= n; i++) {
        m = split(tiers[i], tests, ",")
        part = ""
        for (j = 1; j <= m; j++)
          if ((tests[j] in output) == (how == "keep")) part = part (part == "" ? "" : ",") tests[j]
        if (part != "") out = out (out == "" ? "" : ";") part
      }
      print out
    }' "$run/output-tests.txt"
}

# Each worker claims the next mutant not yet claimed: first those rebuilt
# (the longest, so that the workers end together), each with its file
# alone mutated (the schemata of that file left out), built, and put back
# after; then, in the tree built again as it was, those behind the switch.
judge() {
  local w=$1 id file from to by rebuild verdict log list program first s since restore=0
  for phase in rebuilt switched; do
    if [ "$phase" = switched ] && [ "$restore" -eq 1 ]; then
      cmake --build "$(build_dir "$w")" -j1 >"$run/w$w/restore.log" 2>&1 ||
        fail "tree $w does not build again with its schemata ($run/w$w/restore.log)"
      launch "$(build_dir "$w")"
    fi
    while IFS=$'\t' read -r id file from to rebuild by; do
      [ "$rebuild" = "$phase" ] || continue
      mkdir "$run/claims/$id" 2>/dev/null || continue
      since=$SECONDS
      log=$run/w$w/mutant-$id.log
      IFS=$'\t' read -r _ list < <(awk -F '\t' -v id="$id" '$1 == id' "$run/plan.tsv")
      printf '%s %s\n' "$id" "$run/w$w/scratch.map" >"$run/w$w/circle_area_mutant"
      if [ "$phase" = switched ]; then
        verdict=$(verdict_of "$w" "$list" "$log" "$id")
      else
        by=$(printf '%b' "$by")
        { head -c "$from" "$pristine/$file"; printf '%s' "$by"; tail -c +"$((to + 1))" "$pristine/$file"; } \
          >"$(tree "$w")/$file"
        program=$(for s in "${selects[@]}"; do
          case $file in "$(selection "$s" prefix)"*) selection "$s" program; break ;; esac
        done)
        first=$(tiers_of "$list" keep)
        verdict=survived
        if [ -n "$program" ] && [ -n "$first" ]; then
          list=$(tiers_of "$list" drop)
          if ! cmake --build "$(build_dir "$w")" -j1 --target "$program" >>"$log" 2>&1; then
            verdict=stillborn
          else
            launch "$(build_dir "$w")"
            verdict=$(verdict_of "$w" "$first" "$log" "$id")
          fi
        fi
        if [ "$verdict" = survived ]; then
          if ! cmake --build "$(build_dir "$w")" -j1 >>"$log" 2>&1; then
            verdict=stillborn
          else
            launch "$(build_dir "$w")"
            verdict=$(verdict_of "$w" "$list" "$log" "$id")
          fi
        fi
        cp "$(tree 0)/$file.schema" "$(tree "$w")/$file"
        restore=1
      fi
      printf '%s\t%s\n' "$id" "$verdict" >>"$run/results/w$w.tsv"
      printf '%s\t%s\t%s\n' "$id" "$phase" "$((SECONDS - since))" >>"$run/w$w/seconds.tsv"
      [ "$verdict" = survived ] || [ "$verdict" = stillborn ] || rm -f "$log"
    done <"$run/mutants.tsv"
  done
}
pids=()
for ((w = 0; w < workers; w++)); do
  truncate -s "$((total + 1))" "$run/w$w/scratch.map"
  : >"$run/results/w$w.tsv"
  : >"$run/w$w/timeouts.tsv"
  judge "$w" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "a worker failed"
done
judged=$(cat "$run"/results/w*.tsv | wc -l)
[ "$judged" -eq "$total" ] || fail "$judged of $total mutants judged"
cat "$run"/w*/timeouts.tsv >"$run/timeouts.tsv"
echo "mutation: $(cut -f1 "$run/timeouts.tsv" | sort -u | wc -l) mutants killed by a test's CTest timeout"

# The verdicts beside the mutants, and the survivors against the list.
jq -r '[.id, .file, .from, .to, .by, .class, .label, .line, .before, .after] | @tsv' "$mutants" |
  LC_ALL=C sort -k1,1 >"$run/mutants-by-id.tsv"
LC_ALL=C sort -k1,1 "$run"/results/w*.tsv | LC_ALL=C join -t $'\t' - "$run/mutants-by-id.tsv" |
  sort -n >"$run/verdicts.tsv"
report=0
awk -F '\t' -v eqfile="$equivalents" '
  function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
  BEGIN {
    while ((getline line < eqfile) > 0) {
      if (line ~ /^#/ || line == "") continue
      n = split(line, f, "\t")
      if (n != 4 || f[4] == "") { print "mutation: " eqfile ": not file, label, line and reason: " line; bad = 1; continue }
      key = f[1] "\t" f[2] "\t" f[3]
      listed[key]++; order[++entries] = key
    }
  }
  {
    # id verdict file from to replacement class label line before after
    key = $3 "\t" $8 "\t" trim($10)
    v = $2
    if (v == "survived" && listed[key] > 0) { listed[key]--; v = "equivalent" }
    else if (v != "survived") seen[key] = v
    if (!($7 in count)) classes[++nclasses] = $7
    count[$7]++; verdicts[$7, v]++; all[v]++
    if (v == "survived") {
      printf "survived: %s:%d: %s: %s  =>  %s\n", $3, $9, $8, trim($10), trim($11); bad = 1
    }
  }
  END {
    for (i = 1; i <= entries; i++) {
      k = order[i]
      if (listed[k] > 0) {
        listed[k]--
        split(k, f, "\t")
        if (k in seen) printf "listed as equivalent but %s: %s: %s: %s\n", seen[k], f[1], f[2], f[3]
        else printf "listed as equivalent but no longer a mutant: %s: %s: %s\n", f[1], f[2], f[3]
        bad = 1
      }
    }
    printf "%-12s %7s %7s %9s %10s %8s\n", "operator", "mutants", "killed", "stillborn", "equivalent", "survived"
    for (i = 1; i <= nclasses; i++) {
      c = classes[i]
      printf "%-12s %7d %7d %9d %10d %8d\n", c, count[c], verdicts[c, "killed"], verdicts[c, "stillborn"], verdicts[c, "equivalent"], verdicts[c, "survived"]
    }
    printf "%-12s %7d %7d %9d %10d %8d\n", "all", NR, all["killed"], all["stillborn"], all["equivalent"], all["survived"]
    exit bad
  }' "$run/verdicts.tsv" || report=1
echo "mutation: $total mutants judged by $workers workers in $((SECONDS - started)) s"
[ "$report" -eq 0 ] || fail "a survivor is not listed in $equivalents, or a listed one is gone (above)"
echo "mutation: every survivor is listed as equivalent"
