#!/usr/bin/env bash
# Installs, builds, starts the local platform stand-in on loopback and the client on it.
# Without a display the client runs under Xvfb (with a tray) and a screenshot of the screen is saved
# as build/screenshot.png after a few seconds; the client keeps running until it is closed or killed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh build
port=$(grep -oP '^HV_STANDIN_PORT:STRING=\K.*' build/CMakeCache.txt)

pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT

build/tools/standin/hv_standin_server --port "$port" &
pids+=($!)

if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:$((90 + RANDOM % 100))
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp &
  pids+=($!)
  sleep 1
  # A panel with the tray along the bottom edge; without a window manager nobody publishes the work
  # area above it, so it is set here the way a window manager would.
  trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 &
  pids+=($!)
  sleep 1 # with a client connected, the server keeps the root window's properties
  xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1280, 776"
  (sleep 8 && import -window root "$PWD/build/screenshot.png" && echo "screenshot: build/screenshot.png") &
  pids+=($!)
fi

# The card reader's simulator next to the program reads the demo card unless another script is named.
export HV_SDTAPI_SIMULATOR_SCRIPT="${HV_SDTAPI_SIMULATOR_SCRIPT:-$PWD/tools/sdtapi_simulator/demo/card.json}"
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
# From its own folder, where it keeps its log, as when it is installed.
program=$PWD/build/HvClinetV3.0/HvClinetV3.0
(cd "$(dirname "$program")" && "$program" "$@")
