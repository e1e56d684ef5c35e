#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  libqt6webenginecore6-bin qt6-qpa-plugins qt6-translations-l10n libxcb1-dev
  libcurl4-openssl-dev libjsoncpp-dev libsimdjson-dev libsqlite3-dev libssl-dev libcups2-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-dnn-dev
  libopencv-videoio-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick trayer openbox dbus-daemon
  fonts-wqy-microhei fonts-arphic-uming
  cups cups-client printer-driver-cups-pdf poppler-utils
  libreoffice-writer libreoffice-calc libreoffice-impress libreoffice-dev
  # loaded by the client at start, also where the suite is not installed
  libuno-sal3 libuno-cppu3 libuno-cppuhelpergcc3-3 libuno-salhelpergcc3-3 uno-libs-private
  ffmpeg curl openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
