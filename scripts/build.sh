#!/usr/bin/env bash
# Configures and builds one build folder, whole or only the targets named.
#   scripts/build.sh [release|asan|tsan|fuzz] [target ...]
# release -> build/, asan -> build-asan/ (AddressSanitizer + UndefinedBehaviorSanitizer),
# tsan -> build-tsan/ (ThreadSanitizer, for the threaded code's tests; run by hand),
# fuzz -> build-fuzz/ (clang: the libFuzzer targets of fuzz/, with both sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."

flavour="${1:-release}"
shift || true
targets=()
for target in "$@"; do targets+=(--target "$target"); done
case "$flavour" in
  release) dir=build; extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) dir=build-asan; extra=(-DCMAKE_BUILD_TYPE=Debug -DZVT_SANITIZE=ON -DZVT_BUILD_BENCH=OFF) ;;
  tsan) dir=build-tsan; extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVT_TSAN=ON -DZVT_BUILD_BENCH=OFF) ;;
  fuzz) dir=build-fuzz; extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang
                               -DCMAKE_CXX_COMPILER=clang++ -DZVT_BUILD_FUZZ=ON
                               -DZVT_BUILD_TESTS=OFF -DZVT_BUILD_BENCH=OFF) ;;
  *) echo "usage: $0 [release|asan|tsan|fuzz] [target ...]" >&2; exit 2 ;;
esac

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zentravis-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Clones in other folders (CI) share the cache: paths are taken relative to the repo.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
jobs="${ZVT_JOBS:-$(nproc)}"

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${extra[@]}"
fi
cmake --build "$dir" -j "$jobs" "${targets[@]}"
