#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (in the sanitizer build, build-asan/)
# and runs each for a fixed time, ZVT_JOBS at once, starting from the seeds in
# fuzz/corpus/ and those this script makes.
#   scripts/fuzz.sh [seconds per target] [target ...]
# The test command runs them for a few seconds each; give more by hand. New
# inputs the fuzzers keep stay in build-asan/fuzzing/corpus/; an input that
# breaks a target is written to build-asan/fuzzing/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

# Targets whose readers make textures draw on a display of their own when
# none is given.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi

seconds="${1:-5}"
shift || true
jobs="${ZVT_JOBS:-$(nproc)}"

bash scripts/build.sh fuzz
programs=build-asan/fuzz
work=build-asan/fuzzing

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$programs"/fuzz_*; do targets+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi

# Without tracking __tls_get_addr, as the sanitizer tests (scripts/run-tests.sh).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

mkdir -p $work/findings $work/logs
# The targets write and sync their documents for every input: in memory that
# costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# Too large to check in: a document nested 100,000 levels deep, which every
# reader of our XML documents must refuse rather than recurse into.
for name in xmlfile config showfile mappingfile; do
  mkdir -p "$work/seeds/$name"
  [ -f "$work/seeds/$name/deep.xml" ] || printf '<a>%.0s' $(seq 100000) >"$work/seeds/$name/deep.xml"
done
# Also too large: a 1 x 1 fixture of 100,000 sub-fixtures.
mkdir -p "$work/seeds/fixturefile"
[ -f "$work/seeds/fixturefile/many.xml" ] || {
  printf '<ZVT_DMX_Fixture Matrix_XSiyze="1" Matrix_YSiyze="1">'
  printf '<ZVT_DMX_SubFixture Name="p"><ZVT_DMX_FixtureChannel ValueType="1"/></ZVT_DMX_SubFixture>%.0s' $(seq 100000)
  printf '</ZVT_DMX_Fixture>'
} >"$work/seeds/fixturefile/many.xml"

run_target() {
  local name="$1"
  local corpus="$work/corpus/$name"
  mkdir -p "$corpus"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  [ -d "$work/seeds/$name" ] && seeds+=("$work/seeds/$name")
  # The first directory collects what the run finds; the seeds are only read.
  # A hang is an input still running after a minute: the largest generated
  # seeds (100,000 sub-fixtures) take 10 s under the sanitizers on an idle
  # core, and a busy two-core machine takes longer.
  "$programs"/fuzz_"$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/findings/$name-" \
    "$corpus" "${seeds[@]}" >"$work/logs/$name.log" 2>&1
}

# Small movies of a few kinds to start the movie decoder's fuzzing from.
mkdir -p $work/seeds/moviedecoder
for kind in "mp4 -c:v libx264 -pix_fmt yuv420p -c:a aac" "mkv -c:v ffv1 -c:a pcm_s16le" "avi -c:v mpeg4 -c:a mp3"; do
  set -- $kind
  seed="$work/seeds/moviedecoder/seed.$1"
  shift
  [ -f "$seed" ] || ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=32x24:rate=5:duration=0.6 \
    -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.6" "$@" -shortest "$seed"
done
# The movie reader starts from the same movies.
mkdir -p $work/seeds/moviereader
cp -n $work/seeds/moviedecoder/seed.* $work/seeds/moviereader/

failed=()
declare -A running=()
finish_one() {
  local pid
  wait -n -p pid || true
  local name="${running[$pid]}"
  unset "running[$pid]"
  if grep -q "^Done [0-9]* runs" "$work/logs/$name.log"; then
    echo "== fuzz $name: $(grep -m1 '^stat::number_of_executed_units' "$work/logs/$name.log" | awk '{print $2}') inputs, no finding"
  else
    echo "== fuzz $name: FAILED"
    grep -A4 "property does not hold\|ERROR: \|runtime error\|Test unit written" "$work/logs/$name.log" | head -40 || true
    failed+=("$name")
  fi
}

for name in "${targets[@]}"; do
  while [ ${#running[@]} -ge "$jobs" ]; do finish_one; done
  run_target "$name" &
  running[$!]="$name"
done
while [ ${#running[@]} -gt 0 ]; do finish_one; done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that found a fault: ${failed[*]} (inputs in $work/findings/, logs in $work/logs/)"
  exit 1
fi
