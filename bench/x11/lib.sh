# bench/x11/lib.sh — what the X11 benchmarks share (sourced, not run): a
# private Xvfb with openbox, the bar in a folder of its own, one start timed to
# its first complete picture, the idle figures of a running program, the X
# requests it sends, and a summary of runs.
# Needs: Xvfb, openbox, a C compiler, libx11-dev, libxext-dev; strace for the
# X requests.

qv_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pids=()
qv_cleanup() {
  # Command substitutions run this too; only the script itself cleans up.
  [ "$BASHPID" = "$$" ] || return 0
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# qv_xvfb SIZE: a private server of that size (1024x768, say) on a free
# display with openbox on it; exports DISPLAY.
qv_xvfb() {
  rm -f "$work/displayfd"
  exec 3> "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 2>/dev/null &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -1 "$work/displayfd")"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1.5
}

# Makes $work, builds firstpic and the bare client there, starts a private
# server ($1, default 1024x768) and sets up the bar's drive C:, lock folder
# and cache folder (where a start leaves the list of the icon files it read,
# which the next start reads ahead).
qv_start_server() {
  work=$(mktemp -d /tmp/qv-x11-bench-XXXXXX)
  trap qv_cleanup EXIT
  cc -O2 -o "$work/firstpic" "$qv_here/firstpic.c" -lX11 -lXext
  cc -O2 -o "$work/bare" "$qv_here/bare.c" -lX11
  qv_xvfb "${1:-1024x768}"
  mkdir -p "$work/drive_c" "$work/run"
  chmod 700 "$work/run"
  export QV_DRIVE_C="$work/drive_c" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/xdg" \
    XDG_CACHE_HOME="$work/cache"
}

# qv_app NAME PROGRAM [INI lines]: the bar in $work/NAME as QUORVEL with its
# INI file (without one it would start by saying so in a message box).
qv_app() {
  mkdir -p "$work/$1"
  cp "$2" "$work/$1/QUORVEL"
  printf '[Internal]\r\nVersion=0.92b\r\n%s' "${3:-}" > "$work/$1/QUORVEL.INI"
}

# Waits until the process has ended (it is not our child: firstpic started it),
# so that no copy is left for the next start to find.
qv_gone() {
  for _ in $(seq 500); do
    [ -e /proc/"$1" ] || return 0
    [ "$(awk '{print $3}' /proc/"$1"/stat 2>/dev/null)" = Z ] && return 0
    sleep 0.01
  done
  kill -KILL "$1" 2>/dev/null || true
}

# qv_start_once PROGRAM [ARGS]: prints the milliseconds from exec to the first
# complete picture, then ends the program. QV_BEFORE_START, when set, is run
# first (dropping the page cache, say).
qv_start_once() {
  local out pid
  [ -n "${QV_BEFORE_START:-}" ] && eval "$QV_BEFORE_START"
  out=$("$work/firstpic" 700 "$@" 2> "$work/pid") || { cat "$work/pid" >&2; exit 1; }
  pid=$(sed -n 's/^pid //p' "$work/pid")
  kill -TERM "$pid" 2>/dev/null || true
  qv_gone "$pid"
  # Let the server and the window manager forget the window.
  sleep 0.3
  echo "${out%% *}"
}

# Reads numbers, one a line; prints "median (min-max)".
qv_stats() {
  sort -n | awk '{a[NR]=$1} END {if (!NR) {print "-"; exit}
    m = NR % 2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "%.1f (%.1f-%.1f)", m, a[1], a[NR]}'
}
qv_median() { qv_stats | awk '{print $1}'; }

# Wake-ups (context switches of every thread) and CPU (the scheduler's
# nanoseconds) of a process over $2 s, after 2 s of settling; memory from
# smaps_rollup at the end.
qv_switches() { awk '/ctxt_switches/ {s += $2} END {print s}' /proc/"$1"/task/*/status; }
qv_cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {print s}'; }
qv_idle_of() {
  local pid=$1 secs=$2 sw0 sw1 cpu0 cpu1 rss pss
  sleep 2
  sw0=$(qv_switches "$pid"); cpu0=$(qv_cpu_ns "$pid")
  sleep "$secs"
  sw1=$(qv_switches "$pid"); cpu1=$(qv_cpu_ns "$pid")
  rss=$(awk '/^Rss:/ {print $2}' /proc/"$pid"/smaps_rollup)
  pss=$(awk '/^Pss:/ {print $2}' /proc/"$pid"/smaps_rollup)
  awk -v s=$((sw1 - sw0)) -v c=$((cpu1 - cpu0)) -v t="$secs" -v r="$rss" -v p="$pss" \
    'BEGIN {printf "%.2f wake-ups/s, %.4f %% CPU, RSS %.1f MB, PSS %.1f MB", s / t, 100 * c / 1e9 / t, r / 1024, p / 1024}'
}

# The X requests of a running program over $2 s: every byte it writes to its X
# connection, taken apart into requests by their length fields (BIG-REQUESTS
# included), and its reads of that connection (replies and events).
qv_xreq_of() {
  local pid=$1 secs=$2 xfd
  xfd=$(for f in /proc/"$pid"/fd/*; do
    [[ "$(readlink "$f")" == socket:* ]] && basename "$f"
  done | sort -n | head -1)
  timeout -s INT "$secs" strace -qq -p "$pid" -e trace=write,writev,sendmsg,recvmsg,read \
    -e write="$xfd" -o "$work/xtrace.$pid" 2>/dev/null || true
  python3 - "$work/xtrace.$pid" "$xfd" "$secs" <<'PY'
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
print("%d requests (%.2f/s) in %d writes, %d reads of the connection over %d s"
      % (reqs, reqs / secs, writes, reads, secs))
PY
}
