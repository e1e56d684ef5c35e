#!/usr/bin/env bash
# Starts the local CUPS scheduler unless it runs already; the print tests add their own queues to
# it. Needs root, as the tests and CI have.
set -euo pipefail

running() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }

if ! running; then
  /usr/sbin/cupsd
  for _ in $(seq 100); do
    running && break
    sleep 0.1
  done
fi
running
