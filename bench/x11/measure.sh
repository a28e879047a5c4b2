#!/usr/bin/env bash
# bench/x11/measure.sh — the bar on a real X server, side by side with other
# panels and clocks: exec to first complete picture (polybar, tint2, xmessage,
# and a bare Xlib client that maps one window: the floor), idle wake-ups and
# CPU (xclock updating every second, tint2 with its clock), resident and
# proportional memory, and the X requests an idle bar sends (strace, when
# installed, after the idle figures so that it does not disturb them).
# Runs on a private 1024x768 Xvfb with openbox.
#
# Usage: bench/x11/measure.sh [path/to/quorvel] [runs] [idle seconds]
#   defaults: build/app/quorvel, 9 runs, 30 s idle; QV_XREQ_SECONDS (30) is
#   how long the X requests of the idle bar are counted. The slide is measured
#   with the benchmark program of the same build tree (bench/quorvel_bench).
# Needs: Xvfb, openbox, a C compiler, libx11-dev, libxext-dev; the programs
# compared with (polybar, tint2, x11-apps, x11-utils) are installed when missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bar=$(readlink -f "${1:-$here/../../build/app/quorvel}")
runs=${2:-9}
idle=${3:-30}
xreq=${QV_XREQ_SECONDS:-30}   # how long the X requests of the idle bar are counted
[ -x "$bar" ] || { echo "no program at $bar (build it first)" >&2; exit 1; }

. "$here/lib.sh"
# A private server on a free display, and a window manager on it.
qv_start_server

# The programs to compare with, from Debian.
need=()
for p in polybar tint2 x11-apps x11-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
# polybar needs a bar of its own: one line with a clock, like ours.
cat > "$work/polybar.ini" <<'INI'
[bar/qv]
width = 100%
height = 25
background = #c0c0c0
foreground = #000000
modules-right = date
font-0 = DejaVu Sans:size=10
[module/date]
type = internal/date
interval = 1
date = %Y/%m/%d %H:%M
INI

# The bar in a folder of its own, with an INI file.
qv_app app "$bar"
cd "$work/app"

declare -A firstpic
names=(polybar tint2 xmessage xlib quorvel)
for i in $(seq "$runs"); do
  firstpic[polybar]+="$(qv_start_once polybar -q -c "$work/polybar.ini" qv) "
  firstpic[xlib]+="$(qv_start_once "$work/bare") "
  firstpic[tint2]+="$(qv_start_once tint2) "
  firstpic[xmessage]+="$(qv_start_once xmessage -geometry +300+300 'Quorvel bench') "
  firstpic[quorvel]+="$(qv_start_once "$work/app/QUORVEL") "
done

# Idle: wake-ups and CPU over $idle s, after the start has settled; memory from smaps_rollup.
# All at once, so that they share the machine's moment.
xclock -digital -update 1 -geometry +300+400 >/dev/null 2>&1 &
xc=$!; pids+=($xc)
tint2 >/dev/null 2>&1 &
t2=$!; pids+=($t2)
"$work/app/QUORVEL" >/dev/null 2>&1 &
qv=$!; pids+=($qv)
qv_idle_of "$xc" "$idle" > "$work/idle.xclock" &
w1=$!
qv_idle_of "$t2" "$idle" > "$work/idle.tint2" &
w2=$!
qv_idle_of "$qv" "$idle" > "$work/idle.quorvel" &
w3=$!
wait "$w1" "$w2" "$w3"

echo "Xvfb 1024x768 with openbox, $runs runs each, alternating; load $(cut -d' ' -f1-3 /proc/loadavg)"
for p in "${names[@]}"; do
  m=$(echo "${firstpic[$p]}" | tr ' ' '\n' | grep -v '^$' | qv_median)
  printf '%-9s exec to first complete picture: median %s ms (runs: %s)\n' "$p" "$m" "${firstpic[$p]}"
done
q=$(echo "${firstpic[quorvel]}" | tr ' ' '\n' | grep -v '^$' | qv_median)
x=$(echo "${firstpic[xlib]}" | tr ' ' '\n' | grep -v '^$' | qv_median)
awk -v q="$q" -v x="$x" 'BEGIN {printf "quorvel / bare Xlib client (first picture medians): %.2f\n", q / x}'
echo "xclock -digital -update 1 idle: $(cat "$work/idle.xclock")"
echo "tint2     idle: $(cat "$work/idle.tint2")"
echo "quorvel   idle: $(cat "$work/idle.quorvel")"

# A slide of 25 steps, each its own frame, with the layer's X11 host.
bench=$(dirname "$bar")/../bench/quorvel_bench
if [ -x "$bench" ]; then
  "$bench" --benchmark_filter=X11Slide --benchmark_format=console 2>/dev/null |
    awk '/BM_X11Slide/ {print "slide of 25 steps: " $2 " " $3 " (" $(NF-1) ", " $NF ")"}'
fi

# The X requests of the idle bar (strace, when installed).
if command -v strace >/dev/null; then
  echo "quorvel   idle X traffic: $(qv_xreq_of "$qv" "$xreq")"
fi
