#!/usr/bin/env bash
# Configures and builds one build folder, whole or only the targets named.
#   scripts/build.sh [release|asan|tsan|fuzz] [target ...]
# release -> build/, asan -> build-asan/ (clang: AddressSanitizer, LeakSanitizer
# and UndefinedBehaviorSanitizer, with everything also instrumented for
# libFuzzer: the tests and the fuzz targets of fuzz/ come from this one tree),
# fuzz -> the fuzz targets alone, in build-asan/,
# tsan -> build-tsan/ (ThreadSanitizer, for the threaded code's tests; run by hand).
set -euo pipefail
cd "$(dirname "$0")/.."

flavour="${1:-release}"
shift || true
targets=()
for target in "$@"; do targets+=(--target "$target"); done
case "$flavour" in
  release) dir=build; extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan|fuzz) dir=build-asan; extra=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                                    -DZVT_BUILD_FUZZ=ON -DZVT_BUILD_BENCH=OFF)
             if [ "$flavour" = fuzz ] && [ ${#targets[@]} -eq 0 ]; then targets=(--target zvt_fuzz_targets); fi ;;
  tsan) dir=build-tsan; extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVT_TSAN=ON -DZVT_BUILD_BENCH=OFF) ;;
  *) echo "usage: $0 [release|asan|tsan|fuzz] [target ...]" >&2; exit 2 ;;
esac

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zentravis-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Clones in other folders (CI) share the cache: paths are taken relative to the repo.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
jobs="${ZVT_JOBS:-$(nproc)}"

# A folder configured otherwise before (another compiler, other options) is
# configured anew from scratch.
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.zvt-configuration" 2>/dev/null)" != "${extra[*]}" ]; then
  rm -rf "$dir"
  cmake -S . -B "$dir" -G Ninja "${extra[@]}"
  echo "${extra[*]}" >"$dir/.zvt-configuration"
fi
cmake --build "$dir" -j "$jobs" "${targets[@]}"
