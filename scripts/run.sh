#!/usr/bin/env bash
# Installs what is missing, builds, and starts zentravis on its bundled
# default resources. Without a display it runs under a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# Only the program and its Resources: the tests and benchmarks are the test
# command's to build.
bash scripts/build.sh release zentravis

export GDK_BACKEND=x11
if [ -n "${DISPLAY:-}" ]; then
  exec build/bundle/bin/zentravis "$@"
else
  exec xvfb-run -a -s "-screen 0 1920x1080x24" build/bundle/bin/zentravis "$@"
fi
