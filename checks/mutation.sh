#!/usr/bin/env bash
# The mutation run: every site of the standard mutation operators in the
# given sources, found in clang's view of the code (so that comments,
# strings and static assertions are never touched), each changed on its own
# and judged by the tests. One build tree per worker, one worker per CPU the
# process may use. The trees are built once with every mutant behind a
# switch read at run time (mutant schemata, checks/mutation_schema.jq), so
# that most mutants cost only the tests up to the first that fails; a
# mutant that cannot stand behind the switch (in a constant expression,
# refused by the compiler there, or deleting a call that never returns,
# where the compiler would drop the switch) is rebuilt on its own.
#
#   mutation.sh [--select PREFIX=REGEX=PROGRAM=TESTS]... [--rebuilt PREFIX]...
#               [--preset NAME] [--first-only] SOURCE WORK EQUIVALENTS FILE...
#
# FILE is relative to SOURCE. A mutant of a file under PREFIX is judged
# first by the output tests whose names REGEX matches, then by the other
# tests that REGEX matches (but those labelled windows); rebuilt, with the
# target PROGRAM built for the first and the targets TESTS
# (comma-separated) for the second. One that passes them, and a mutant of a
# file that no PREFIX covers, is judged by the whole suite, `ctest --preset
# NAME` (default ci), before it may count as surviving; rebuilt on its own
# for that where its file is under a --rebuilt PREFIX (sources that a build
# without the switch compiles too: hello.cpp's Windows build). Killed: a
# test failed or timed out. Stillborn: the build failed. --first-only
# leaves the whole suite out, for a quick look at the survivors; such a run
# always fails, since it confirmed none.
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
rebuilt=()
preset=ci
first_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --select) selects+=("$2"); shift 2 ;;
    --rebuilt) rebuilt+=("$2"); shift 2 ;;
    --first-only) first_only=1; shift ;;
    --preset) preset=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 4 ] || fail "usage: mutation.sh [--select PREFIX=REGEX=PROGRAM=TESTS]... [--rebuilt PREFIX]... [--preset NAME] SOURCE WORK EQUIVALENTS FILE..."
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
mkdir -p "$run/results" "$run/home" "$run/tmp"
# The mutation trees keep to themselves: what their tests write goes here.
export HOME=$run/home TMPDIR=$run/tmp
export CCACHE_DIR=$work/ccache CCACHE_BASEDIR=$run CCACHE_NOHASHDIR=1

tree() { printf '%s/w%d/src' "$run" "$1"; }
build_dir() { printf '%s/build/%s' "$(tree "$1")" "$preset"; }
# A copy of the sources (or of the first tree's, with the schemata) without
# build trees or history, configured.
make_tree() {
  local w=$1 from=${2:-$source_dir}
  mkdir -p "$(tree "$w")"
  tar -C "$from" --exclude=./build --exclude=./.git -cf - . | tar -C "$(tree "$w")" -xf -
  (cd "$(tree "$w")" && cmake --preset "$preset" -DCMAKE_CXX_COMPILER_LAUNCHER="$checks_dir/mutation_compile.sh" \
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
# One dump at a time per CPU.
dump_sites() {
  local file=$1 directory=$2 command=$3 args=()
  eval "set -- $command"
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      -o | -MF | -MT | -MQ) shift 2 ;;
      -c | -MD | -MMD) shift ;;
      *) args+=("$1"); shift ;;
    esac
  done
  # GCC's options that clang lacks are ignored, not refused.
  (cd "$directory" && clang++-19 "${args[@]}" -fsyntax-only -w -Wno-unknown-warning-option \
    -Wno-unused-command-line-argument -Xclang -ast-dump=json) |
    mawk -v files="${absolute[*]}" -f "$checks_dir/mutation_ast.awk" |
    jq -c -f "$checks_dir/mutation_sites.jq" >"$run/sites-$(basename "$file").jsonl"
}
dumped=0
pids=()
while IFS=$'\t' read -r file directory command; do
  listed=0
  for a in "${absolute[@]}"; do
    if [ "$file" = "$a" ]; then listed=1; fi
  done
  [ "$listed" -eq 1 ] || continue
  if [ "${#pids[@]}" -ge "$(nproc)" ]; then
    wait "${pids[0]}" || fail "the sites of a source were not found"
    pids=("${pids[@]:1}")
  fi
  dump_sites "$file" "$directory" "$command" &
  pids+=($!)
  dumped=$((dumped + 1))
done < <(jq -r '.[] | [.file, .directory, .command // (.arguments | @sh)] | @tsv' \
  "$(build_dir 0)/compile_commands.json")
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
  [ "$round" -lt 10 ] || fail "the schemata do not build after $round rounds ($run/w0/build.log)"
  before=$(wc -l <"$demoted")
  for f in "${files[@]}"; do
    # The lines the compiler names in the file, in errors and in the notes
    # that lead to them. Of the switched mutants on such a line, those of
    # the first class in this order are rebuilt, the likeliest to be
    # refused there (a sum of two pointers, a constant narrowed in braces).
    { grep -oE "(^|[ /])${f//./\\.}:[0-9]+:" "$run/w0/build.log" || true; } | sed -E 's/.*:([0-9]+):$/\1/' | sort -un |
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
# holds, one CPU each.
for ((w = 1; w < workers; w++)); do make_tree "$w" "$(tree 0)"; done
pids=()
for ((w = 1; w < workers; w++)); do
  cmake --build "$(build_dir "$w")" -j1 >"$run/w$w/build.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "a mutation tree does not build unmutated (logs in $run/w*/build.log)"
done
echo "mutation: $workers trees built ($((SECONDS - started)) s)"

# The selection of a file's mutants: regex=program=tests.
selection_of() {
  local s
  for s in "${selects[@]}"; do
    case $1 in "${s%%=*}"*) printf '%s\n' "${s#*=}"; return 0 ;; esac
  done
  return 0
}
is_rebuilt_for_the_suite() {
  local p
  for p in "${rebuilt[@]}"; do
    case $1 in "$p"*) return 0 ;; esac
  done
  return 1
}

# ctest in a tree, bounded: a mutant that hangs is killed by its time-out.
# The cost data is removed first, so that the order is the suite's and a
# test that failed for the last mutant is not put first.
run_ctest() {
  local w=$1 limit=$2
  shift 2
  rm -f "$(build_dir "$w")/Testing/Temporary/CTestCostData.txt"
  (cd "$(tree "$w")" && timeout -k 5 "$limit" ctest "$@")
}
# The verdict on tree w as it now is: first by the selection given
# (regex=program=tests) if any, then by the whole suite unless "first" is
# given (how "switched-first"); built first unless the switch chooses the
# mutant (how "switched" or "switched-first"). What the tools say goes to
# log.
verdict_of() {
  local w=$1 selection=$2 log=$3 how=$4 regex program tests bdir
  bdir=$(build_dir "$w")
  build() { [ "${how%-first}" = switched ] || cmake --build "$bdir" -j1 "$@" >>"$log" 2>&1; }
  if [ -n "$selection" ]; then
    IFS='=' read -r regex program tests <<<"$selection"
    if ! build --target "$program"; then
      echo stillborn
      return
    fi
    if ! run_ctest "$w" 60 --test-dir "$bdir" -j1 --stop-on-failure --no-tests=ignore \
      -R "$regex" -L '^output$' >>"$log" 2>&1; then
      echo killed
      return
    fi
    # shellcheck disable=SC2086 # the test targets, one word each
    if ! build --target ${tests//,/ }; then
      echo stillborn
      return
    fi
    if ! run_ctest "$w" 120 --test-dir "$bdir" -j1 --stop-on-failure --no-tests=ignore \
      -R "$regex" -LE '^(output|windows)$' >>"$log" 2>&1; then
      echo killed
      return
    fi
  fi
  if [ "${how#switched-}" = first ]; then
    echo survived
  elif ! build; then
    echo stillborn
  elif ! run_ctest "$w" 900 --preset "$preset" -j1 --stop-on-failure >>"$log" 2>&1; then
    echo killed
  else
    echo survived
  fi
}

# The unmutated trees must pass what will judge the mutants, or every
# mutant would pass for killed: each tree its selections, the first also
# the whole suite.
pids=()
for ((w = 0; w < workers; w++)); do
  (
    for s in "${selects[@]}"; do
      [ "$(verdict_of "$w" "${s#*=}" "$run/w$w/baseline.log" switched-first)" = survived ] || exit 1
    done
    if [ "$w" -eq 0 ] && [ "$first_only" -eq 0 ]; then
      [ "$(verdict_of 0 "" "$run/w0/baseline.log" switched)" = survived ] || exit 1
    fi
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "the unmutated trees fail their tests (logs in $run/w*/baseline.log)"
done
echo "mutation: the unmutated trees pass ($((SECONDS - started)) s)"

# Worker w judges every workers-th mutant, from the w-th on: first those
# behind the switch, then those rebuilt, each with its file alone mutated
# (the schemata of that file left out) and put back after.
judge() {
  local w=$1 id file from to by rebuild verdict log switch
  switch=$run/w$w/circle_area_mutant
  while IFS=$'\t' read -r id file from to rebuild by; do
    [ $((id % workers)) -eq "$w" ] || continue
    log=$run/w$w/mutant-$id.log
    if [ "$rebuild" = switched ]; then
      printf '%s\n' "$id" >"$switch"
      if [ "$first_only" -eq 1 ]; then
        verdict=$(verdict_of "$w" "$(selection_of "$file")" "$log" switched-first)
      elif is_rebuilt_for_the_suite "$file"; then
        verdict=$(verdict_of "$w" "$(selection_of "$file")" "$log" switched-first)
        [ "$verdict" != survived ] || verdict=unsure
      else
        verdict=$(verdict_of "$w" "$(selection_of "$file")" "$log" switched)
      fi
      rm -f "$switch"
      printf '%s\t%s\n' "$id" "$verdict" >>"$run/w$w/switched.tsv"
    fi
  done <"$run/mutants.tsv"
  # The rebuilt ones, and those the switch could not judge whole.
  while IFS=$'\t' read -r id file from to rebuild by; do
    [ $((id % workers)) -eq "$w" ] || continue
    verdict=$(awk -F '\t' -v id="$id" '$1 == id { print $2 }' "$run/w$w/switched.tsv" 2>/dev/null || true)
    if [ "$rebuild" = switched ] && [ "$verdict" != unsure ]; then
      printf '%s\t%s\n' "$id" "$verdict" >>"$run/results/w$w.tsv"
      [ "$verdict" = survived ] || rm -f "$run/w$w/mutant-$id.log"
      continue
    fi
    log=$run/w$w/mutant-$id.log
    by=$(printf '%b' "$by")
    { head -c "$from" "$pristine/$file"; printf '%s' "$by"; tail -c +"$((to + 1))" "$pristine/$file"; } \
      >"$(tree "$w")/$file"
    if [ "$first_only" -eq 1 ]; then
      verdict=$(verdict_of "$w" "$(selection_of "$file")" "$log" first)
    else
      verdict=$(verdict_of "$w" "$(selection_of "$file")" "$log" built)
    fi
    cp "$(tree 0)/$file.schema" "$(tree "$w")/$file"
    printf '%s\t%s\n' "$id" "$verdict" >>"$run/results/w$w.tsv"
    [ "$verdict" = survived ] || [ "$verdict" = stillborn ] || rm -f "$log"
  done <"$run/mutants.tsv"
}
# The mutants as the workers read them, the replacement last (read keeps
# an empty last field; tabs in a row elsewhere would run together), and
# each file's schemata kept aside to be put back.
jq -r --slurpfile rebuilt "$demoted" \
  '[.id, .file, .from, .to, (if .const or (.id as $i | $rebuilt | index($i)) then "rebuilt" else "switched" end), .by] | @tsv' \
  "$mutants" >"$run/mutants.tsv"
for f in "${files[@]}"; do cp "$(tree 0)/$f" "$(tree 0)/$f.schema"; done
echo "mutation: $(cut -f5 "$run/mutants.tsv" | grep -c '^switched$') mutants behind the switch"
pids=()
for ((w = 0; w < workers; w++)); do
  judge "$w" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "a worker failed"
done
judged=$(cat "$run"/results/w*.tsv | wc -l)
[ "$judged" -eq "$total" ] || fail "$judged of $total mutants judged"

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
[ "$first_only" -eq 0 ] || fail "--first-only: no survivor was confirmed by the whole suite"
[ "$report" -eq 0 ] || fail "a survivor is not listed in $equivalents, or a listed one is gone (above)"
echo "mutation: every survivor is listed as equivalent"
