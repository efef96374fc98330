#!/usr/bin/env bash
# N marlune-tided instances on free loopback ports behind nginx, in the foreground, as the
# current user; everything lives in a temporary directory and stops on SIGTERM or Ctrl-C.
#   deploy/local-cluster.sh --instances N --listen 127.0.0.1:PORT [--rate 20r/s]
#                           [--threads T] [--public-url URL]
# PORT 0 picks a free port. Prints "listening on HOST:PORT" once nginx answers, then one
# line "instance PID listening on HOST:PORT" per instance.
# The server comes from MARLUNE_TIDED (default: build/bin/marlune-tided of this checkout),
# nginx from NGINX (default: nginx on the PATH or /usr/sbin/nginx).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tided="${MARLUNE_TIDED:-$here/../build/bin/marlune-tided}"
nginx="${NGINX:-$(command -v nginx || echo /usr/sbin/nginx)}"

instances=2
listen="127.0.0.1:8080"
rate=""
threads=2
public=()
while (($#)); do
  case "$1" in
    --instances) instances="$2"; shift 2 ;;
    --listen) listen="$2"; shift 2 ;;
    --rate) rate="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --public-url) public=(--public-url "$2"); shift 2 ;;
    *) echo "usage: $0 --instances N --listen HOST:PORT [--rate R] [--threads T] [--public-url URL]" >&2
       exit 2 ;;
  esac
done
[[ "$instances" =~ ^[1-9][0-9]*$ ]] || { echo "--instances wants a positive number" >&2; exit 2; }
host="${listen%:*}"
port="${listen##*:}"
[ -x "$tided" ] || { echo "no marlune-tided at $tided (build first)" >&2; exit 1; }
[ -x "$nginx" ] || { echo "no nginx at $nginx (scripts/setup.sh installs it)" >&2; exit 1; }

dir="$(mktemp -d "${TMPDIR:-/tmp}/marlune-cluster.XXXXXX")"
pids=()
nginx_pid=""
stop() {
  trap - EXIT INT TERM
  [ -z "$nginx_pid" ] || kill -QUIT "$nginx_pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 0' INT TERM

free_port() {
  local p
  for _ in $(seq 200); do
    p=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/$host/$p") 2>/dev/null; then echo "$p"; return; fi
  done
  echo "no free port on $host" >&2
  return 1
}
[ "$port" != 0 ] || port="$(free_port)"

# The instances: each picks its own free port and says which.
servers=""
ports=()
for i in $(seq "$instances"); do
  "$tided" --listen 127.0.0.1:0 --threads "$threads" --client-connections 0 "${public[@]}" \
    >"$dir/instance-$i.out" 2>"$dir/instance-$i.err" &
  pids+=($!)
done
for i in $(seq "$instances"); do
  for _ in $(seq 500); do
    grep -q '^listening on' "$dir/instance-$i.out" && break
    kill -0 "${pids[$((i - 1))]}" 2>/dev/null || { cat "$dir/instance-$i.err" >&2; exit 1; }
    sleep 0.02
  done
  p="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$dir/instance-$i.out")"
  [ -n "$p" ] || { echo "instance $i did not start" >&2; exit 1; }
  ports+=("$p")
  servers+="    server 127.0.0.1:$p max_fails=1 fail_timeout=10s;"$'\n'
done

# nginx as the current user, everything under $dir.
mkdir -p "$dir/cache" "$dir/temp"
limit=""
[ -z "$rate" ] || limit="limit_req zone=marlune_clients burst=40 nodelay;"
site="$(sed -e "s|@CACHE_DIR@|$dir/cache|" -e "s|@RATE@|${rate:-20r/s}|" \
            -e "s|@LIMIT_REQ@|$limit|" -e "s|@LISTEN@|$host:$port|" \
            "$here/nginx/marlune.conf.in")"
user=""
[ "$(id -u)" -ne 0 ] || user="user $(id -un) $(id -gn);"
{
  echo "daemon off;"
  echo "$user"
  echo "worker_processes 2;"
  echo "pid $dir/nginx.pid;"
  echo "error_log $dir/error.log warn;"
  echo "events { worker_connections 4096; }"
  echo "http {"
  echo "  access_log off;"
  for t in client_body proxy fastcgi uwsgi scgi; do echo "  ${t}_temp_path $dir/temp/$t;"; done
  echo "${site//@UPSTREAM_SERVERS@/${servers%$'\n'}}"
  echo "}"
} >"$dir/nginx.conf"
"$nginx" -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf" &
nginx_pid=$!

for _ in $(seq 500); do
  if (exec 3<>"/dev/tcp/$host/$port" && printf 'GET /health HTTP/1.0\r\n\r\n' >&3 &&
      grep -q '^ok' <&3) 2>/dev/null; then
    break
  fi
  kill -0 "$nginx_pid" 2>/dev/null || { cat "$dir/error.log" >&2; exit 1; }
  sleep 0.02
done
echo "listening on $host:$port"
for i in $(seq "$instances"); do
  echo "instance ${pids[$((i - 1))]} listening on 127.0.0.1:${ports[$((i - 1))]}"
done
wait "$nginx_pid"
