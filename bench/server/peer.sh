#!/usr/bin/env bash
# One year of San Francisco highs and lows: @neaps/tide-predictor against our engine, in one run.
# Installs the peer into a temporary directory (never into the repository).
#   bench/server/peer.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && npm init -y >/dev/null && npm install --no-audit --no-fund --silent @neaps/tide-predictor >/dev/null)
"$build/bench/server/tide_dump_constituents" > "$tmp/sf.json"
cp "$here/peer-year.mjs" "$tmp/"
node "$tmp/peer-year.mjs" "$tmp/sf.json"
"$build/bench/server/tide_bench" --benchmark_filter=yearOfHighsAndLows 2>/dev/null | grep yearOf
