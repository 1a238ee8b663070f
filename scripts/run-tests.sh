#!/usr/bin/env bash
# Runs the test suites of both builds; needs a display (scripts/test.sh gives one).
set -euo pipefail
cd "$(dirname "$0")/.."

export GDK_BACKEND=x11
# Mesa's software rasteriser: the same OpenGL everywhere, no GPU needed.
export LIBGL_ALWAYS_SOFTWARE=1
jobs="${ZVT_JOBS:-$(nproc)}"

echo "== tests, release build"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== tests, sanitizer build"
# Leaks fail the run; the libraries' own blocks kept until exit are suppressed.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A program that fails is run once more: LeakSanitizer's own tracer can
# crash at a program's exit ("Tracer caught signal 11", always at address
# 0x2d18) while library threads end, after every test passed. Seen with
# GCC's runtime and with clang's, on 2 quiet cores and under load, in about
# one run of the whole suite in seven. A fault that repeats still fails the
# run, and the first failure's output stays in the log.
ctest --test-dir build-asan --output-on-failure -j "$jobs" --repeat until-pass:2
