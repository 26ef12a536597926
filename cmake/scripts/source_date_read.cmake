# Script: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P source_date_read.cmake
# Prints the release time that WORK_DIR's changelog gives, for
# source_date_test.cmake, which needs a process that may fail.
include("${SOURCE_DIR}/cmake/source-date.cmake")
source_date_epoch(epoch "${WORK_DIR}")
message(STATUS "${epoch}")
