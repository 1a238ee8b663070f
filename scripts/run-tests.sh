#!/usr/bin/env bash
# Runs the test suites of both builds; needs a display (scripts/test.sh gives one).
set -euo pipefail
cd "$(dirname "$0")/.."

export GDK_BACKEND=x11
# Mesa's software rasteriser: the same OpenGL everywhere, no GPU needed.
export LIBGL_ALWAYS_SOFTWARE=1
jobs="${ZVT_JOBS:-$(nproc)}"

# Each test program writes its report there, so the skipped tests can be
# named at the end. The folder is absolute: ctest runs each program in its
# own build folder, where a relative one would go unseen.
status=0
run_suites() {
  local results="$PWD/$1/test-results"
  rm -rf "$results"
  mkdir -p "$results"
  GTEST_OUTPUT="xml:$results/" ctest --test-dir "$1" --output-on-failure -j "$jobs" || status=1
}

echo "== tests, release build"
run_suites build

echo "== tests, sanitizer build"
# Leaks fail the run; the libraries' own blocks kept until exit are suppressed.
# The address sanitizer's tracking of __tls_get_addr is off: with it,
# LeakSanitizer's tracer now and then read a bogus dynamic-TLS range of a
# thread ending at exit and crashed ("Tracer caught signal 11" at a small
# address such as 0x2d18) after every test had passed, in one run of the
# whole suite in two to seven, with GCC's runtime and clang's. Without it
# those blocks are simply not roots, which can only add leak reports, never
# hide one; neither a report nor a tracer crash came in 8 runs.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suites build-asan

bash scripts/report-skips.sh build/test-results build-asan/test-results || status=1
exit "$status"
