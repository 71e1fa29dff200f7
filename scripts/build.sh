#!/usr/bin/env bash
# Configures and builds into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler cache keyed on paths relative to the checkout, so clones and
# worktrees in other folders reuse each other's objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# CI builds turn every compiler warning into an error.
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_WERROR="$werror" >/dev/null
cmake --build build -j"$(nproc)"
