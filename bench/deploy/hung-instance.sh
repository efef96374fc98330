#!/usr/bin/env bash
# Three instances behind nginx (deploy/local-cluster.sh) under 100 uncached requests a
# second for 40 s; one instance is stopped (SIGSTOP) from the 5th to the 35th second. Prints
# the latency of the whole run, and how long 20 identical uncached requests took with the
# instance hung (they meet at the cache lock).
#   [CLUSTER=deploy/local-cluster.sh] bench/deploy/hung-instance.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
cluster_script="${CLUSTER:-$here/../../deploy/local-cluster.sh}"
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
ulimit -n 16384 2>/dev/null || true

MARLUNE_TIDED="${MARLUNE_TIDED:-$build/bin/marlune-tided}" \
  bash "$cluster_script" --instances 3 --listen 127.0.0.1:0 >"$tmp/cluster.out" 2>&1 &
cluster=$!
for _ in $(seq 300); do
  [ "$(grep -c 'listening on' "$tmp/cluster.out")" -ge 4 ] && break
  sleep 0.1
done
port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$tmp/cluster.out")"
mapfile -t instances < <(sed -n 's/^instance \([0-9]*\) listening on .*/\1/p' "$tmp/cluster.out")
[ -n "$port" ] && [ "${#instances[@]}" -eq 3 ] || { cat "$tmp/cluster.out"; exit 1; }

"$build/bench/deploy/tide_paced_load" "$port" 100 40 &
load=$!
sleep 5
stopped="${instances[0]}"
kill -STOP "$stopped"
sleep 10
url="http://127.0.0.1:$port/getmarlune.php?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C%20California&startdate=1999-01-01&enddate=1999-01-02"
asked=()
for _ in $(seq 20); do
  curl -s -m 30 -o /dev/null -w '%{http_code} %{time_total}\n' "$url" >>"$tmp/lock.out" &
  asked+=($!)
done
wait "${asked[@]}" || true
sleep 20
kill -CONT "$stopped"
stopped=""
wait "$load"
sort -k2 -n "$tmp/lock.out" | awk '{ n++; if ($1 != 200) bad++; t = $2 }
  END { printf "20 identical uncached requests with one instance hung: slowest %.2f s, %d not 200\n", t, bad }'
