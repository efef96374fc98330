#!/usr/bin/env bash
# Installs everything Marlune needs on Debian 12. Safe to run again: apt-get and
# npm ci only fetch what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git clang clang-format libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-qpa-plugins qt6-image-formats-plugins libqt6sql6-sqlite libqt6svg6 qt6-svg-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  qml6-module-qttest
  qt6-positioning-dev libqt6positioning6-plugins qml6-module-qtpositioning
  qt6-webengine-dev qt6-webengine-dev-tools qml6-module-qtwebengine
  qt6-webchannel-dev qml6-module-qtwebchannel
  libtcd-dev xtide-data libhowardhinnant-date-dev libcpp-httplib-dev libmicrohttpd-dev zlib1g-dev tzdata
  libgtest-dev libgmock-dev libbenchmark-dev wrk sqlite3 libsqlite3-dev nginx
  gmt gmt-gshhg-full gdal-bin iso-codes
  nodejs npm fonts-dejavu-core fonts-liberation2 python3 python3-icalendar poppler-utils
  xvfb libgl1-mesa-dri dbus dbus-bin at-spi2-core python3-pyatspi
  dpkg-dev desktop-file-utils appstream groff-base systemd curl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# A newer Node.js from elsewhere already provides npm; do not fight it.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/#npm/}"); missing=("${missing[@]/#nodejs/}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # deploy/ and its tests run their own nginx on loopback; the packaged default site would
  # listen on port 80 of every address.
  if [[ " ${missing[*]} " == *" nginx "* ]] && [ -d /run/systemd/system ]; then
    $sudo systemctl disable --now nginx.service || true
  fi
fi

if [ -f package-lock.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --ignore-scripts
  fi
fi
