#!/usr/bin/env bash
# Three marlune-tided instances behind nginx (deploy/local-cluster.sh) under wrk; one is
# killed with SIGKILL midway and no request may fail. A repeated request is a cache hit.
# Another is then stopped (SIGSTOP, hung) and requests are still answered promptly.
# Loopback only; every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
cluster=""
stopped=""
cleanup() {
  [ -z "$stopped" ] || kill -CONT "$stopped" 2>/dev/null || true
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

[ "$(curl -s -m 5 -o /dev/null -D - "http://$front/health" | tr -d '\r' |
      sed -n 's/^X-Cache-Status: //Ip')" = BYPASS ] || fail "/health has no X-Cache-Status: BYPASS"

# A hung instance still takes connections and then says nothing. Every request must still
# be answered well before nginx's old 10 s read timeout: 4 s each at most, including 20
# identical uncached ones that meet at the cache lock.
kill -STOP "${instances[0]}"
stopped="${instances[0]}"
day="http://$front/getmarlune.php?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C%20California"
for d in 10 11 12 13 14 15; do
  code="$(curl -s -m 4 -o /dev/null -w '%{http_code}' "$day&startdate=2026-11-$d&enddate=2026-11-$d")" ||
    fail "a request with one instance hung got no answer within 4 s"
  [ "$code" = 200 ] || fail "a request with one instance hung: status $code"
done
asked=()
for _ in $(seq 20); do
  curl -s -m 4 -o /dev/null -w '%{http_code}\n' "$day&startdate=2026-10-01&enddate=2026-10-02" \
    >>"$tmp/lock.out" &
  asked+=($!)
done
wait "${asked[@]}" || true
[ "$(grep -c '^200$' "$tmp/lock.out")" -eq 20 ] ||
  fail "identical requests with one instance hung: $(sort "$tmp/lock.out" | uniq -c | tr '\n' ' ')"
kill -CONT "$stopped"
stopped=""
echo "one instance hung: every request answered within 4 s"

kill -TERM "$cluster"
for _ in $(seq 100); do kill -0 "$cluster" 2>/dev/null || break; sleep 0.1; done
kill -0 "$cluster" 2>/dev/null && fail "the cluster did not stop on SIGTERM"
cluster=""
for p in "${instances[0]}" "${instances[2]}"; do
  kill -0 "$p" 2>/dev/null && fail "instance $p outlived the cluster"
done
echo "stopped"
