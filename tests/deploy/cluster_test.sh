#!/usr/bin/env bash
# Three marlune-tided instances behind nginx (deploy/local-cluster.sh) under wrk; one is
# killed with SIGKILL midway and no request may fail. A repeated request is a cache hit.
# Loopback only; every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
cluster=""
cleanup() {
  [ -z "$cluster" ] || kill -TERM "$cluster" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$tmp/cluster.out" "$tmp/wrk.out" 2>/dev/null; exit 1; }

"$here/../../deploy/local-cluster.sh" --instances 3 --listen 127.0.0.1:0 >"$tmp/cluster.out" 2>&1 &
cluster=$!
for _ in $(seq 300); do
  [ "$(grep -c 'listening on' "$tmp/cluster.out")" -ge 4 ] && break
  kill -0 "$cluster" 2>/dev/null || fail "the cluster did not start"
  sleep 0.1
done
front="$(sed -n 's/^listening on \(127\.0\.0\.1:[0-9]*\)$/\1/p' "$tmp/cluster.out")"
mapfile -t instances < <(sed -n 's/^instance \([0-9]*\) listening on .*/\1/p' "$tmp/cluster.out")
[ -n "$front" ] && [ "${#instances[@]}" -eq 3 ] || fail "expected nginx and three instances"

# Load that reaches the instances (/health is never cached), one instance killed midway.
wrk -t2 -c16 -d5s --timeout 5s "http://$front/health" >"$tmp/wrk.out" &
load=$!
sleep 2
kill -KILL "${instances[1]}"
wait "$load" || fail "wrk failed"
requests="$(awk '/requests in/ { print $1 }' "$tmp/wrk.out")"
[ "${requests:-0}" -gt 1000 ] || fail "too few requests: ${requests:-none}"
! grep -qE 'Non-2xx|Socket errors' "$tmp/wrk.out" || fail "requests failed while an instance died"
kill -0 "${instances[1]}" 2>/dev/null && fail "the killed instance is still there"
echo "$requests requests, none failed, one of three instances killed"

feed="http://$front/getmarlune.php?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C%20California&startdate=2026-12-23&enddate=2026-12-24"
status() { curl -s -m 5 -o /dev/null -D - "$feed" | tr -d '\r' | sed -n 's/^X-Cache-Status: //Ip'; }
first="$(status)"
second="$(status)"
[ "$second" = HIT ] || fail "repeated request: X-Cache-Status '$first' then '$second'"
# grep reads the whole feed: one that stops at the first match leaves curl a broken pipe,
# which pipefail would count as a feed without tides.
curl -s -m 5 "$feed" | grep '<highlow>High Tide</highlow>' >/dev/null || fail "cached feed has no tides"
echo "repeated request: $first then $second"

kill -TERM "$cluster"
for _ in $(seq 100); do kill -0 "$cluster" 2>/dev/null || break; sleep 0.1; done
kill -0 "$cluster" 2>/dev/null && fail "the cluster did not stop on SIGTERM"
cluster=""
for p in "${instances[0]}" "${instances[2]}"; do
  kill -0 "$p" 2>/dev/null && fail "instance $p outlived the cluster"
done
echo "stopped"
