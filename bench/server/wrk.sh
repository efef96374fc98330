#!/usr/bin/env bash
# Starts marlune-tided on a free loopback port, reports its start-up time and memory with
# every station loaded, then loads it with wrk on two threads for a bounded time (4 server
# threads).
#   bench/server/wrk.sh [BUILD_DIR] [SECONDS] [CONNECTIONS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
duration="${2:-10}"
connections="${3:-16}"
out="$(mktemp)"
trap 'kill -TERM "$pid" 2>/dev/null || true; rm -f "$out"' EXIT

start=$(date +%s.%N)
"$build/bin/marlune-tided" --listen 127.0.0.1:0 --threads 4 --client-connections 0 >"$out" &
pid=$!
for _ in $(seq 200); do
  grep -q '^listening on' "$out" && break
  sleep 0.01
done
ready=$(date +%s.%N)
port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")"
[ -n "$port" ] || { echo "server did not start"; exit 1; }
awk -v a="$start" -v b="$ready" 'BEGIN { printf "start-up to listening     %.0f ms\n", (b - a) * 1000 }'
grep -E '^(VmRSS|VmHWM)' "/proc/$pid/status" | sed 's/^/memory after start-up     /'

st='San%20Francisco%2C%20San%20Francisco%20Bay%2C%20California'
for path in "getmarlune.php?st=$st&startdate=2026-12-23&enddate=2026-12-24" \
            "gettidegraph.php?st=$st&startdate=2026-12-23&enddate=2026-12-24" \
            "health"; do
  echo "== wrk -t2 -c$connections -d${duration}s /$path"
  wrk -t2 -c"$connections" -d"${duration}s" --timeout 5s "http://127.0.0.1:$port/$path" |
    grep -E 'Requests/sec|Latency|requests in|Non-2xx|Socket errors'
done
grep -E '^(VmRSS|VmHWM)' "/proc/$pid/status" | sed 's/^/memory after load         /'
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
grep -q '^ok' <&3 && echo "still healthy after load"
exec 3<&-
kill -TERM "$pid"
wait "$pid" && echo "clean exit on SIGTERM"
