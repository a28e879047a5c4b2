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

work=$(mktemp -d /tmp/qv-x11-bench-XXXXXX)
pids=()
cleanup() {
  # Command substitutions run this too; only the script itself cleans up.
  [ "$BASHPID" = "$$" ] || return 0
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/firstpic" "$here/firstpic.c" -lX11 -lXext
cc -O2 -o "$work/bare" "$here/bare.c" -lX11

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

# A private server on a free display, and a window manager on it.
exec 3> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/displayfd")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1.5

# The bar in a folder of its own, with an INI file (without one it would
# start by saying so in a message box).
mkdir -p "$work/app" "$work/drive_c" "$work/run"
chmod 700 "$work/run"
cp "$bar" "$work/app/QUORVEL"
printf '[Internal]\r\nVersion=0.92b\r\n' > "$work/app/QUORVEL.INI"
export QV_DRIVE_C="$work/drive_c" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/xdg"
cd "$work/app"

# Waits until the process has ended (it is not our child: firstpic started it),
# so that no copy is left for the next start to find.
gone() {
  for _ in $(seq 500); do
    [ -e /proc/"$1" ] || return 0
    [ "$(awk '{print $3}' /proc/"$1"/stat 2>/dev/null)" = Z ] && return 0
    sleep 0.01
  done
  kill -KILL "$1" 2>/dev/null || true
}

# One start: prints the milliseconds to the first complete picture, then ends it.
start_once() {
  local out pid ms
  out=$("$work/firstpic" 700 "$@" 2> "$work/pid") || { cat "$work/pid" >&2; exit 1; }
  pid=$(sed -n 's/^pid //p' "$work/pid")
  ms=${out%% *}
  kill -TERM "$pid" 2>/dev/null || true
  gone "$pid"
  # Let the server and the window manager forget the window.
  sleep 0.3
  echo "$ms"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

declare -A firstpic
names=(polybar tint2 xmessage xlib quorvel)
for i in $(seq "$runs"); do
  firstpic[polybar]+="$(start_once polybar -q -c "$work/polybar.ini" qv) "
  firstpic[xlib]+="$(start_once "$work/bare") "
  firstpic[tint2]+="$(start_once tint2) "
  firstpic[xmessage]+="$(start_once xmessage -geometry +300+300 'Quorvel bench') "
  firstpic[quorvel]+="$(start_once "$work/app/QUORVEL") "
done

# Idle: wake-ups (context switches of every thread) and CPU (the scheduler's
# nanoseconds) over $idle s, after the start has settled; memory from smaps_rollup.
switches() { awk '/ctxt_switches/ {s += $2} END {print s}' /proc/"$1"/task/*/status; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {print s}'; }
idle_of() {
  local pid=$1 sw0 sw1 cpu0 cpu1 rss pss
  sleep 2
  sw0=$(switches "$pid"); cpu0=$(cpu_ns "$pid")
  sleep "$idle"
  sw1=$(switches "$pid"); cpu1=$(cpu_ns "$pid")
  rss=$(awk '/^Rss:/ {print $2}' /proc/"$pid"/smaps_rollup)
  pss=$(awk '/^Pss:/ {print $2}' /proc/"$pid"/smaps_rollup)
  awk -v s=$((sw1 - sw0)) -v c=$((cpu1 - cpu0)) -v t="$idle" -v r="$rss" -v p="$pss" \
    'BEGIN {printf "%.2f wake-ups/s, %.4f %% CPU, RSS %.1f MB, PSS %.1f MB", s / t, 100 * c / 1e9 / t, r / 1024, p / 1024}'
}

# All at once, so that they share the machine's moment.
xclock -digital -update 1 -geometry +300+400 >/dev/null 2>&1 &
xc=$!; pids+=($xc)
tint2 >/dev/null 2>&1 &
t2=$!; pids+=($t2)
"$work/app/QUORVEL" >/dev/null 2>&1 &
qv=$!; pids+=($qv)
idle_of "$xc" > "$work/idle.xclock" &
w1=$!
idle_of "$t2" > "$work/idle.tint2" &
w2=$!
idle_of "$qv" > "$work/idle.quorvel" &
w3=$!
wait "$w1" "$w2" "$w3"

echo "Xvfb 1024x768 with openbox, $runs runs each, alternating; load $(cut -d' ' -f1-3 /proc/loadavg)"
for p in "${names[@]}"; do
  m=$(echo "${firstpic[$p]}" | tr ' ' '\n' | grep -v '^$' | median)
  printf '%-9s exec to first complete picture: median %s ms (runs: %s)\n' "$p" "$m" "${firstpic[$p]}"
done
q=$(echo "${firstpic[quorvel]}" | tr ' ' '\n' | grep -v '^$' | median)
x=$(echo "${firstpic[xlib]}" | tr ' ' '\n' | grep -v '^$' | median)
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

# The X requests of the idle bar: every byte it writes to its X connection,
# taken apart into requests by their length fields (BIG-REQUESTS included),
# and its reads of that connection (replies and events).
if command -v strace >/dev/null; then
  xfd=$(for f in /proc/"$qv"/fd/*; do
    [[ "$(readlink "$f")" == socket:* ]] && basename "$f"
  done | sort -n | head -1)
  timeout -s INT "$xreq" strace -qq -p "$qv" -e trace=write,writev,sendmsg,recvmsg,read \
    -e write="$xfd" -o "$work/xtrace" 2>/dev/null || true
  python3 - "$work/xtrace" "$xfd" "$xreq" <<'PY'
import re, sys
path, fd, secs = sys.argv[1], sys.argv[2], float(sys.argv[3])
reqs = writes = reads = 0
data = bytearray()
def flush():
    global reqs, data
    i = 0
    while i + 4 <= len(data):
        n = int.from_bytes(data[i + 2:i + 4], 'little') * 4
        if n == 0 and i + 8 <= len(data):
            n = int.from_bytes(data[i + 4:i + 8], 'little') * 4
        if n <= 0:
            break
        reqs += 1
        i += n
    data = bytearray()
for line in open(path, errors='replace'):
    if line.startswith(' | '):  # " | 00000  26 2e 02 00 ...  &.......  |": hex in fixed columns
        data += bytes.fromhex(line[10:59])
        continue
    flush()
    if re.match(r'(write|writev|sendmsg)\(%s,' % fd, line) and not re.search(r'= -1', line):
        writes += 1
    elif re.match(r'(read|recvmsg)\(%s,' % fd, line) and not re.search(r'= -1', line):
        reads += 1
flush()
print("quorvel   idle X traffic over %d s: %d requests (%.2f/s) in %d writes, %d reads of the connection"
      % (secs, reqs, reqs / secs, writes, reads))
PY
fi
