#!/usr/bin/env bash
# The mutation run: every site of the standard mutation operators in the
# given sources, found in clang's view of the code (so that comments,
# strings and static assertions are never touched), each changed on its own
# and judged by the tests. One build tree per worker, one worker per CPU the
# process may use; a mutant costs the rebuild of what its file reaches and
# the tests up to the first that fails.
#
#   mutation.sh [--select PREFIX=REGEX=PROGRAM=TESTS]... [--preset NAME]
#               SOURCE WORK EQUIVALENTS FILE...
#
# FILE is relative to SOURCE. A mutant of a file under PREFIX is judged
# first by the output tests whose names REGEX matches, with the target
# PROGRAM built, then by the other tests that REGEX matches (but those
# labelled windows) with the targets TESTS (comma-separated) built. One
# that passes them, and a mutant of a file that no PREFIX covers, is judged
# by the whole suite, `ctest --preset NAME` (default ci) with everything
# built, before it may count as surviving. Killed: a test failed or timed
# out. Stillborn: the build failed.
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
preset=ci
while [ $# -gt 0 ]; do
  case $1 in
    --select) selects+=("$2"); shift 2 ;;
    --preset) preset=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 4 ] || fail "usage: mutation.sh [--select PREFIX=REGEX=PROGRAM=TESTS]... [--preset NAME] SOURCE WORK EQUIVALENTS FILE..."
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
# A copy of the sources without build trees or history, configured.
make_tree() {
  local w=$1
  mkdir -p "$(tree "$w")"
  tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$(tree "$w")" -xf -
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

# The sites, from clang's JSON dump of each mutated source in the
# compilation database (a header is seen through the sources that include
# it). The dump of the standard headers is large: mawk keeps only the
# declarations in the mutated files.
absolute=()
for f in "${files[@]}"; do absolute+=("$(tree 0)/$f"); done
sites=$run/sites.jsonl
: >"$sites"
dumped=0
while IFS=$'\t' read -r file directory command; do
  listed=0
  for a in "${absolute[@]}"; do
    if [ "$file" = "$a" ]; then listed=1; fi
  done
  [ "$listed" -eq 1 ] || continue
  eval "set -- $command"
  shift
  args=()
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
    jq -c -f "$checks_dir/mutation_sites.jq" >>"$sites"
  dumped=$((dumped + 1))
done < <(jq -r '.[] | [.file, .directory, .command // (.arguments | @sh)] | @tsv' \
  "$(build_dir 0)/compile_commands.json")
[ "$dumped" -gt 0 ] || fail "the compilation database holds none of ${files[*]}"

# Each site as a mutant: id, file, from, to, replacement, class, label,
# line, the line before and after.
mutants=$run/mutants.tsv
for f in "${files[@]}"; do
  jq -r -s --rawfile text "$source_dir/$f" --arg abs "$(tree 0)/$f" --arg file "$f" \
    -f "$checks_dir/mutation_mutants.jq" "$sites"
done | awk '{ print NR "\t" $0 }' >"$mutants"
total=$(wc -l <"$mutants")
[ "$total" -gt 0 ] || fail "no mutation site in ${files[*]}"
workers=$(nproc)
if [ "$workers" -gt "$total" ]; then workers=$total; fi
echo "mutation: $total mutants in ${#files[@]} files from $dumped translation units; $workers workers"

# The other trees, then every tree built, one CPU each, in parallel.
for ((w = 1; w < workers; w++)); do make_tree "$w"; done
pids=()
for ((w = 0; w < workers; w++)); do
  cmake --build "$(build_dir "$w")" -j1 >"$run/w$w/build.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "a mutation tree does not build unmutated (logs in $run/w*/build.log)"
done
echo "mutation: $workers trees built ($((SECONDS - started)) s)"

# The selection of a file's mutants: regex, program and test targets.
selection_of() {
  local s
  for s in "${selects[@]}"; do
    case $1 in "${s%%=*}"*) printf '%s\n' "${s#*=}"; return 0 ;; esac
  done
  return 0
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
# The verdict on tree w as it now is, judged first by the selection given
# (regex=program=tests) if any; what the tools say goes to log.
verdict_of() {
  local w=$1 selection=$2 log=$3 regex program tests bdir
  bdir=$(build_dir "$w")
  if [ -n "$selection" ]; then
    IFS='=' read -r regex program tests <<<"$selection"
    if ! cmake --build "$bdir" -j1 --target "$program" >>"$log" 2>&1; then
      echo stillborn
      return
    fi
    if ! run_ctest "$w" 60 --test-dir "$bdir" -j1 --stop-on-failure --no-tests=ignore \
      -R "$regex" -L '^output$' >>"$log" 2>&1; then
      echo killed
      return
    fi
    # shellcheck disable=SC2086 # the test targets, one word each
    if ! cmake --build "$bdir" -j1 --target ${tests//,/ } >>"$log" 2>&1; then
      echo stillborn
      return
    fi
    if ! run_ctest "$w" 120 --test-dir "$bdir" -j1 --stop-on-failure --no-tests=ignore \
      -R "$regex" -LE '^(output|windows)$' >>"$log" 2>&1; then
      echo killed
      return
    fi
  fi
  if ! cmake --build "$bdir" -j1 >>"$log" 2>&1; then
    echo stillborn
  elif ! run_ctest "$w" 900 --preset "$preset" -j1 >>"$log" 2>&1; then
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
      [ "$(verdict_of "$w" "${s#*=}" "$run/w$w/baseline.log")" = survived ] || exit 1
    done
    if [ "$w" -eq 0 ]; then
      [ "$(verdict_of 0 "" "$run/w0/baseline.log")" = survived ] || exit 1
    fi
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "the unmutated trees fail their tests (logs in $run/w*/baseline.log)"
done
echo "mutation: the unmutated trees pass ($((SECONDS - started)) s)"

# Worker w judges every workers-th mutant, from the w-th on.
judge() {
  local w=$1 id file from to replacement verdict log
  while IFS=$'\t' read -r id file from to replacement _; do
    [ $((id % workers)) -eq "$w" ] || continue
    replacement=$(printf '%b' "$replacement")
    log=$run/w$w/mutant-$id.log
    { head -c "$from" "$source_dir/$file"; printf '%s' "$replacement"; tail -c +"$((to + 1))" "$source_dir/$file"; } \
      >"$(tree "$w")/$file"
    verdict=$(verdict_of "$w" "$(selection_of "$file")" "$log")
    cp "$source_dir/$file" "$(tree "$w")/$file"
    printf '%s\t%s\n' "$id" "$verdict" >>"$run/results/w$w.tsv"
    if [ "$verdict" = killed ]; then rm -f "$log"; fi
  done <"$mutants"
}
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
LC_ALL=C sort -k1,1 "$run"/results/w*.tsv | LC_ALL=C join -t $'\t' - <(LC_ALL=C sort -k1,1 "$mutants") | sort -n >"$run/verdicts.tsv"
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
