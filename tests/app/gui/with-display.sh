#!/usr/bin/env bash
# with-display.sh WIDTHxHEIGHT COMMAND...: runs COMMAND on a private X server of that size
# (no window manager, no network listener) inside its own D-Bus session, with Qt's Linux
# accessibility bridge on, so that AT-SPI sees the program as a screen reader would.
set -euo pipefail
size=$1
shift

# The server picks a display number that no one holds and writes it to a file, so that
# tests started together never share one.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -f "$number_file"' EXIT
display=""
for _ in $(seq 1 100); do
  display=$(tr -d '[:space:]' <"$number_file")
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || { echo "with-display: the X server did not start" >&2; exit 1; }

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Qt's bridge joins the accessibility bus only when that bus already runs: asking it for
# its address starts it.
status=0
dbus-run-session -- bash -c 'dbus-send --session --print-reply --dest=org.a11y.Bus \
  /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null && exec "$@"' with-display "$@" || status=$?
exit "$status"
