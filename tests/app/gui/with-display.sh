#!/usr/bin/env bash
# with-display.sh WIDTHxHEIGHT COMMAND...: runs COMMAND on a private X server of that size
# (no window manager, no network listener) inside its own D-Bus session, with Qt's Linux
# accessibility bridge on, so that AT-SPI sees the program as a screen reader would.
set -euo pipefail
size=$1
shift

# A display number that no one holds; bounded, so a full machine fails instead of looping.
display=""
for n in $(seq 90 189); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=$n
    break
  fi
done
[ -n "$display" ] || { echo "with-display: no free X display" >&2; exit 1; }

Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp \
  >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Qt's bridge joins the accessibility bus only when that bus already runs: asking it for
# its address starts it.
status=0
dbus-run-session -- bash -c 'dbus-send --session --print-reply --dest=org.a11y.Bus \
  /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null && exec "$@"' with-display "$@" || status=$?
exit "$status"
