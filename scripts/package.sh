#!/usr/bin/env bash
# Builds the Debian package kt40318_<version>_amd64.deb in ./build-pkg
# (installed prefix /usr, no tests) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF >/dev/null
cmake --build build-pkg -j"$(nproc)"
(cd build-pkg && cpack -G DEB >/dev/null)
ls "$PWD"/build-pkg/kt40318_*_*.deb
