#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) into build-san/ and runs every test there. Any sanitizer report
# fails the run. Extra arguments go to ctest (e.g. -R test_bank_save).
# The same tree carries the coverage hooks the fuzz targets need, so
# scripts/fuzz.sh builds on it without compiling the project again.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Objects only: BUILD_TESTING and the fuzz targets are wanted in this tree.
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKT_SANITIZE=ON -DKT_WERROR=OFF >/dev/null
cmake --build build-san -j"$(nproc)"
source scripts/sanitizer-env.sh
export QT_QPA_PLATFORM=offscreen
cd build-san
ctest --output-on-failure -j"$(nproc)" "$@"
