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
# The toolkit's own allocations that live until exit would drown a leak report.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
