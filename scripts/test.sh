#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test; then builds again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the unit tests there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The print tests queue their jobs on the local scheduler.
bash scripts/start-cups.sh
bash scripts/build.sh build
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)")

HV_BUILD_TARGET=hv_unit_tests bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_BUILD_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest -L unit --output-on-failure -j "$(nproc)")
