#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and those
# given as arguments, when any is missing. Only the missing ones are
# installed and nothing installed is upgraded; apt's output is shown only
# when it fails.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
          liblua5.1-0-dev libsdl2-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev xvfb
          libbullet-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev)
PACKAGES+=(libfluidsynth-dev timgm6mb-soundfont)  # the music scores rendered at disc build
PACKAGES+=(libespeak-ng-dev)  # the sample speech spoken at disc build
PACKAGES+=(libfreetype-dev fonts-dejavu-core)  # the fonts' typefaces rasterised at disc build
PACKAGES+=(libosmesa6-dev)  # the GPU benchmark's peer, Mesa's llvmpipe (bench_gx_peer)
PACKAGES+=("$@")  # a script's own extras (scripts/build-clang.sh: the compiler)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! { $SUDO apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-upgrade "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "deps.sh: installing ${missing[*]} failed (apt-get's output above)" >&2
    exit 1
  fi
fi
