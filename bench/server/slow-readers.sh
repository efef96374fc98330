#!/usr/bin/env bash
# Slow readers of a year's iCalendar against a fresh marlune-tided on loopback (defaults as
# shipped: 16 threads, 32 connections per address): the server's peak memory while they
# read, its memory once they have gone, and a normal request's latency meanwhile.
#   [TIDED=BINARY] bench/server/slow-readers.sh [READERS [SECONDS [BUILD_DIR]]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
readers="${1:-3000}"
seconds="${2:-30}"
build="${3:-$here/../../build}"
out="$(mktemp)"
pid=""
trap '[ -z "$pid" ] || kill -TERM "$pid" 2>/dev/null || true; rm -f "$out"' EXIT
ulimit -n 16384 2>/dev/null || ulimit -n "$(ulimit -Hn)"

"${TIDED:-$build/bin/marlune-tided}" --listen 127.0.0.1:0 >"$out" &
pid=$!
for _ in $(seq 300); do grep -q '^listening on' "$out" && break; sleep 0.01; done
port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")"
[ -n "$port" ] || { echo "server did not start"; exit 1; }
rss() { sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$pid/status"; }
echo "server at start: $(($(rss VmRSS) / 1024)) MiB"

"$build/bench/server/tide_slow_readers" "$port" "$readers" "$seconds"
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid" && code=0 || code=$?
  echo "the server died (exit code $code)"; pid=""; exit 0
fi
echo "server peak memory: $(($(rss VmHWM) / 1024)) MiB"
sleep 5
echo "server 5 s after the readers left: $(($(rss VmRSS) / 1024)) MiB"
kill -TERM "$pid"; wait "$pid" || true; pid=""
