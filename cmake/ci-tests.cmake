# The suite's cases for the checks in .ci/ and for the lint of the shell
# scripts: each runs a check, or the part of it that judges, on a small
# fixture from .ci/fixtures/, and requires its status and a line of its
# message (.ci/expect), so that a check weakened by mistake fails here.
# Beside the fixtures that must fail a check stands one that must pass it,
# where a check that failed everything would pass the rest. The checks run
# on the build machine, so only native trees define these.

set(ci_dir "${PROJECT_SOURCE_DIR}/.ci")
set(ci_fixtures "${ci_dir}/fixtures")
set(ci_work "${CMAKE_CURRENT_BINARY_DIR}/ci-fixtures")
file(MAKE_DIRECTORY "${ci_work}/plain-folder" "${ci_work}/fixed-store"
     "${ci_work}/fixed-view/order-probe")
# A view that lists another folder than its store's, the same each time.
file(TOUCH "${ci_work}/fixed-view/order-probe/entry")

# add_ci_case(<name> <status> <pattern> <command>...): suite.<name>, which
# requires that the command exits with the status and prints a line that
# the extended regular expression matches. A check that skips (77) skips
# the case.
function(add_ci_case name status pattern)
  add_test(NAME suite.${name} COMMAND bash "${ci_dir}/expect" ${status} "${pattern}" ${ARGN})
  set_tests_properties(suite.${name} PROPERTIES LABELS suite TIMEOUT ${default_test_timeout}
                                                SKIP_RETURN_CODE 77)
endfunction()

# The driver itself: the wrong status, or the right one without the message.
add_ci_case(expect.wants_the_status 1 "exited 0, not 1$" bash "${ci_dir}/expect" 1 "." true)
add_ci_case(expect.wants_the_message 1 "said nothing that matches" bash "${ci_dir}/expect" 0
            "words nobody says" echo something else)

# Every shell script of the tree stops on a failure, and the lint finds each
# kind of script that lacks it.
add_ci_case(shell_scripts_are_strict 0 "^shell-strict: all [0-9]+ shell scripts"
            bash "${ci_dir}/shell-strict")
foreach(case IN ITEMS ci-script:.ci/tool bench:bench/x.sh checks:checks/docs/y.sh
                      shebang:tools/runme commented:bench/c.sh)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 fixture)
  list(GET case 1 script)
  add_ci_case(shell_strict.finds_${fixture} 1 "^${script}: no 'set -euo pipefail' line$"
              bash "${ci_dir}/shell-strict" "${ci_fixtures}/shell-strict/${fixture}")
endforeach()
add_ci_case(shell_strict.passes_strict_scripts 0 "^shell-strict: all 8 shell scripts" bash "${ci_dir}/shell-strict"
            "${ci_fixtures}/shell-strict/strict")
# Both checks of the shell scripts fail where they find none to examine.
add_ci_case(shell_strict.fails_on_no_script 1 "no shell script found" bash "${ci_dir}/shell-strict"
            "${ci_work}/plain-folder")
add_ci_case(shellcheck.fails_on_no_script 1 "no shell script found"
            bash "${PROJECT_SOURCE_DIR}/checks/shellcheck.sh" true "${ci_work}/plain-folder")
# Where git tracks nothing, as in a source release, the walk leaves out
# .git, build/ (where the checks make scratch copies of the sources) and a
# CMake build tree of any name with what its tests wrote there, and that
# only because it is one: the same copy without its CMakeCache.txt fails.
file(COPY "${ci_fixtures}/shell-strict/build-tree" DESTINATION "${ci_work}/shell-strict")
# A .git folder of its own is walked past too (git itself, finding no
# repository in it, looks further up).
file(WRITE "${ci_work}/shell-strict/build-tree/.git/hooks/pre-commit" "#!/bin/sh\necho lax\n")
file(COPY "${ci_fixtures}/shell-strict/build-tree/" DESTINATION "${ci_work}/shell-strict/no-cache"
     PATTERN CMakeCache.txt EXCLUDE)
add_ci_case(shell_strict.leaves_out_a_build_tree 0 "all 1 shell scripts" bash "${ci_dir}/shell-strict"
            "${ci_work}/shell-strict/build-tree")
add_ci_case(shell_strict.walks_a_folder_that_is_no_build_tree 1
            "^obj-x86_64-linux-gnu/fixtures/bin/greet: no 'set -euo pipefail' line$"
            bash "${ci_dir}/shell-strict" "${ci_work}/shell-strict/no-cache")

# .ci/run's judgement of the exhaustive check in the background: its
# status and its summary both count.
set(run_judge bash "${ci_dir}/run" --judge-exhaustive bash)
add_ci_case(ci_run.fails_a_good_summary_with_status_1 1 "failed [(]status 1;" ${run_judge}
            "${ci_fixtures}/run/summary-but-exit-1")
add_ci_case(ci_run.fails_a_short_count 1 "failed [(]status 0;" ${run_judge}
            "${ci_fixtures}/run/short-count")
add_ci_case(ci_run.passes_a_whole_run 0 "the exhaustive check passed" ${run_judge}
            "${ci_fixtures}/run/whole")

# .ci/own-tree: a link into a sibling tree whose name shares the prefix,
# and a file left in TMPDIR.
set(own_tree_case bash "${ci_fixtures}/own-tree/case")
add_ci_case(own_tree.fails_a_link_into_a_sibling_tree 1 "build/ci/link -> .*/build/ci-old/file$"
            ${own_tree_case} sibling "${ci_work}/own-tree-sibling")
add_ci_case(own_tree.fails_a_file_left_in_tmpdir 1 "left files in .*/own-tree-tmpdir/tmp$"
            ${own_tree_case} tmpdir "${ci_work}/own-tree-tmpdir")
add_ci_case(own_tree.passes_a_link_within_its_tree 0 "no link in .* leads out"
            ${own_tree_case} inside "${ci_work}/own-tree-inside")

# .ci/cmake4's test of a configure log, on canned logs.
foreach(log IN ITEMS warning-dev deprecation warning)
  add_ci_case(cmake4.fails_a_log_with_${log} 1 "printed the warning above$" bash "${ci_dir}/cmake4"
              --check-log ci "${ci_fixtures}/cmake4/${log}.log")
endforeach()
add_ci_case(cmake4.passes_a_clean_log 0 "holds no CMake warning" bash "${ci_dir}/cmake4"
            --check-log ci "${ci_fixtures}/cmake4/clean.log")

# .ci/hardening's test of each program: its status counts, though its
# output is whole.
set(expected "${PROJECT_SOURCE_DIR}/circle_area/expected_output.txt")
add_ci_case(hardening.fails_a_program_that_prints_and_fails 1 "did not print .* and exit 0$"
            bash "${ci_dir}/hardening" --same-output "${expected}"
            bash "${ci_fixtures}/hardening/print-then-fail" "${expected}")
add_ci_case(hardening.passes_a_program_that_prints_and_exits_0 0 "printed .* and exited 0$"
            bash "${ci_dir}/hardening" --same-output "${expected}" cat "${expected}")

# .ci/reproducible trusts the second build's shuffled folders only once it
# has seen them shuffled: a plain folder fails, as does a view that lists
# its folders in another order than the store but in one order each time,
# and the view that the check mounts passes (root, with disorderfs; skipped
# elsewhere).
add_ci_case(reproducible.fails_a_folder_that_lists_in_one_order 1 "in the order that"
            bash "${ci_dir}/reproducible" --check-order "${ci_work}/plain-folder"
            "${ci_work}/plain-folder")
add_ci_case(reproducible.fails_a_view_that_lists_in_one_order_twice 1 "in one order twice"
            bash "${ci_dir}/reproducible" --check-order "${ci_work}/fixed-store"
            "${ci_work}/fixed-view")
add_ci_case(reproducible.its_view_shuffles 0 "lists its folders in ever another order"
            bash "${ci_dir}/reproducible" --mount-check "${ci_work}/disorderfs")
