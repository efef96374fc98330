#!/usr/bin/env bash
# Installs, builds and starts Marlune against its bundled local tide server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/bin/marlune "$@"
