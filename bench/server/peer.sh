#!/usr/bin/env bash
# San Francisco against @neaps/tide-predictor (pinned in package.json, installed by
# scripts/setup.sh), in one run: a year of highs and lows in-process on both sides, and one
# month of extremes in-process for the peer against a whole HTTP month request to
# marlune-tided on loopback (wrk, one connection, median latency).
#   bench/server/peer.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
rounds="${2:-5}"
tmp="$(mktemp -d)"
pid=""
trap '[ -z "$pid" ] || kill -TERM "$pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
[ -d "$here/../../node_modules/@neaps/tide-predictor" ] || { echo "run scripts/setup.sh first"; exit 1; }

"$build/bench/server/tide_dump_constituents" > "$tmp/sf.json"
node "$here/peer-year.mjs" "$tmp/sf.json"
"$build/bench/server/tide_bench" --benchmark_filter=yearOfHighsAndLows 2>/dev/null | grep yearOf
"$build/bin/marlune-tided" --listen 127.0.0.1:0 --threads 4 --client-connections 0 >"$tmp/out" &
pid=$!
for _ in $(seq 300); do grep -q '^listening on' "$tmp/out" && break; sleep 0.01; done
port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$tmp/out")"
month="getmarlune.php?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C%20California&startdate=2026-12-01&enddate=2026-12-31"
# On a shared machine one pair of figures says little: the two sides take turns, and the
# median of the ratios is reported.
for _ in $(seq "$rounds"); do
  peer="$(node "$here/peer-year.mjs" "$tmp/sf.json" --month)"
  echo "$peer"
  median="$(wrk -t1 -c1 -d2s --latency "http://127.0.0.1:$port/$month" | awk '$1 == "50%" { print $2 }')"
  echo "marlune-tided HTTP month request, median  $median"
  awk -v p="$(echo "$peer" | awk '{ print $7 }')" -v m="$median" 'BEGIN {
    ms = m; if (m ~ /us$/) ms = m / 1000; else if (m ~ /ms$/) ms = m + 0; else ms = m * 1000;
    printf "%.2f\n", p / ms }' >>"$tmp/ratios"
done
sort -n "$tmp/ratios" | awk '{ r[NR] = $1 } END {
  printf "peer month / our HTTP month, median of %d  %.1fx\n", NR, r[int((NR + 1) / 2)] }'
