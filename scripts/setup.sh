#!/usr/bin/env bash
# Installs the build dependencies with apt-get when any is missing.
set -euo pipefail
pkgs=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-serialbus-dev libpugixml-dev libgl-dev ccache poppler-utils libcsv-dev)
# Independent readers and writers of CAN logs and databases for the tests.
pkgs+=(python3-can python3-canmatrix)
# Packaging and the checks of the installed files.
pkgs+=(dpkg-dev desktop-file-utils appstream)
# Sanitizer and fuzzing builds (scripts/sanitize.sh, scripts/fuzz.sh).
pkgs+=(clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
