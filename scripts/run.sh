#!/usr/bin/env bash
# scripts/run.sh — installs what is missing, builds, and starts the bar.
# With no DISPLAY it starts a private virtual X server, saves a screenshot of
# the first picture and keeps the bar running until interrupted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${QV_BUILD_ROOT:-$root/build}

bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$out/release"
prog="$out/release/app/quorvel"

if [ -n "${DISPLAY:-}" ]; then
  exec "$prog"
fi

# No display: a private virtual X server for this run.
num=99
while [ -e "/tmp/.X11-unix/X$num" ] || [ -e "/tmp/.X$num-lock" ]; do num=$((num + 1)); done
Xvfb ":$num" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$num" ] && break; sleep 0.1; done
export DISPLAY=":$num"
shot="$out/quorvel-screenshot.png"
"$prog" &
bar=$!
trap 'kill "$bar" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT INT TERM
sleep 1
if command -v import >/dev/null 2>&1 && import -display "$DISPLAY" -window root "$shot" 2>/dev/null; then
  echo "Quorvel runs on the private display $DISPLAY; screenshot: $shot"
fi
echo "Press Ctrl+C to stop."
wait "$bar"
