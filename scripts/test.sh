#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice under one
# virtual display: once in the normal build, once with AddressSanitizer and
# UndefinedBehaviorSanitizer; then runs each fuzz target for a few seconds.
# First of all, no include line may point up the layers (ARCHITECTURE.md).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== layers"
bash scripts/check-layers.sh

bash scripts/install-deps.sh
bash scripts/build.sh release
bash scripts/build.sh asan

xvfb-run -a -s "-screen 0 1920x1080x24" bash scripts/run-tests.sh
echo "== fuzz targets"
bash scripts/fuzz.sh 5
