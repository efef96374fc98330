#!/usr/bin/env bash
# Hostile clients against a fresh marlune-tided on loopback for each attack: the latency of
# normal requests while idle and slow connections are held, and the server's peak memory
# under the Range and the many-headers attacks.
#   [TIDED=BINARY] bench/server/hostile.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
out="$(mktemp)"
pid=""
trap '[ -z "$pid" ] || kill -TERM "$pid" 2>/dev/null || true; rm -f "$out"' EXIT
ulimit -n 4096 2>/dev/null || true

# An older binary (TIDED=...) knows none of the front's options.
front=(--client-connections 0)
[ -z "${TIDED:-}" ] || front=()
start() {
  "${TIDED:-$build/bin/marlune-tided}" --listen 127.0.0.1:0 "${front[@]}" >"$out" &
  pid=$!
  for _ in $(seq 300); do grep -q '^listening on' "$out" && break; sleep 0.01; done
  port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")"
  [ -n "$port" ] || { echo "server did not start"; exit 1; }
}
stop() {
  grep -E '^VmHWM' "/proc/$pid/status" | sed 's/^/  server peak memory /'
  kill -TERM "$pid"; wait "$pid" || true; pid=""
}

for held in 0,0 1000,0 0,100 1000,100; do
  echo "== normal requests with idle,slow = $held held"
  start
  "$build/bench/server/tide_hostile_clients" held "$port" "$held"
  stop
done
echo "== Range with 2,700 ranges, 4 in parallel"
start
"$build/bench/server/tide_hostile_clients" range "$port" 4
stop
echo "== one request with 5,000,000 headers"
start
"$build/bench/server/tide_hostile_clients" headers "$port" 5000000
stop
