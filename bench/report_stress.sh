#!/usr/bin/env bash
# Reports while other threads close and open plug-ins, for longer than the
# test suite's bounded runs: each arrangement of the two stress tests (four
# plug-ins reporting while four others are closed and opened again, and
# first reports while a library is opened and closed) runs for SECONDS in
# every way it is run (the reference libraries alone, private copies of the
# link library, the link library preloaded), 32- and 64-bit.
#
#   bench/report_stress.sh [BUILD_DIR] [SECONDS]    (targets: the tests)
set -euo pipefail
build=${1:-build}
TOLM_STRESS_SECONDS=${2:-60} exec "$build/bin/tolm_application_reporter_tests" \
  --gtest_filter='ApplicationReporterCopies.ReportsWhileOtherPluginsAreClosedAndOpenedReachTheirReporters:ApplicationReporterCopies.FirstReportsWhileAnotherThreadOpensAndClosesALibrary'
