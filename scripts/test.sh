#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test; then builds again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the unit tests and the document window's
# tests there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The print tests queue their jobs on the local scheduler.
bash scripts/start-cups.sh
bash scripts/build.sh build
# The GUI tests run on a display and a session bus of their own, as on a desktop. Without a bus, the
# first widget that reports to accessibility makes the D-Bus library fork a launcher from a process
# full of threads, and under AddressSanitizer that child can hang on a lock held at the fork.
gui() { xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$@"; }
(cd build && gui ctest --output-on-failure -j "$(nproc)")

HV_BUILD_TARGET=hv_unit_tests bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_BUILD_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest -L unit --output-on-failure -j "$(nproc)")

# The document window's tests there too: its windows end with page calls still under way. The web
# engine's own code frees with mismatched forms and leaks at exit, so those checks are off for it.
cmake --build build-asan --target document_window_gui_tests
(cd build-asan && ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0 \
  gui ctest -R '^document_window_gui_tests$' --output-on-failure)
