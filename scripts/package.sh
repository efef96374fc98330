#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/marlune_<version>_<arch>.deb (install it with: apt-get install ./build/marlune_*.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cpack -G DEB --config build/CPackConfig.cmake -B build
