#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when they are missing.
# Idempotent and quiet: does nothing when everything is there.
set -euo pipefail
pkgs=(build-essential cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
      qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev
      xvfb xauth fonts-dejavu-core ncompress socat clang poppler-utils
      librsvg2-bin dpkg-dev desktop-file-utils appstream man-db bash-completion libfuse3-dev fuse3)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
