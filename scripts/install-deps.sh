#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: asks dpkg first and only runs apt-get for what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libwxgtk3.2-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libfreeimage-dev libtinyxml-dev libmuparser-dev liboscpack-dev
  libportmidi-dev portaudio19-dev libsoundtouch-dev
  libglew-dev liblzf-dev libsquish-dev zlib1g-dev liblzma-dev libjpeg-dev
  libglu1-mesa-dev libx11-dev fonts-dejavu-core
  xvfb xauth x11-utils xdotool libgl1-mesa-dri
  ffmpeg liblo-tools libgtest-dev libgmock-dev libbenchmark-dev
  jackd2 python3 gdb
  openbox icewm
  clang libclang-rt-14-dev lld
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
