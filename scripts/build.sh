#!/usr/bin/env bash
# Configures and builds one build folder: build.sh [FOLDER] [extra cmake arguments...]
# HV_BUILD_TARGET names one target to build instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" ${HV_BUILD_TARGET:+--target "$HV_BUILD_TARGET"}
