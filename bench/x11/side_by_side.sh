#!/usr/bin/env bash
# bench/x11/side_by_side.sh — two builds of the bar side by side with a bare
# Xlib client, in one run on one private server (1920x1080 Xvfb with openbox):
#   1. exec to first complete picture with the default INI (bench/x11/firstpic.c);
#   2. the same with a full launcher list (137 entries, each with an icon of its
#      own file, 32 history slots: bench/full_list.h), with a warm file cache and
#      with a cold one (the page cache dropped before each start, where
#      /proc/sys/vm/drop_caches can be written; the list of icon files the
#      warm starts left in the cache folder stays, as it does for a user's
#      first start after a reboot);
#   3. idle over IDLE s with the clock and the 500 ms tick: wake-ups, CPU, and
#      RSS and PSS 5 s after the start;
#   4. the X requests of the idle bar over 30 s (strace);
#   5. a slide of the bar (MoveRate 4, 1920 pixels) with each build's
#      quorvel_bench (BM_X11BarSlide).
# Runs alternate (bare, base, new), so that a drift of the machine's speed falls
# on all of them; each figure is "median (min-max)" in ms.
#
# Usage: bench/x11/side_by_side.sh NEW BASE [runs] [idle seconds]
#   NEW, BASE: the quorvel programs of two build trees (this branch and main,
#   say); their trees' bench/quorvel_bench and bench/quorvel_make_full_list are
#   used when present. Defaults: 11 runs (5 cold), 60 s idle.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
new=$(readlink -f "${1:?usage: side_by_side.sh NEW BASE [runs] [idle seconds]}")
base=$(readlink -f "${2:?usage: side_by_side.sh NEW BASE [runs] [idle seconds]}")
runs=${3:-11}
idle=${4:-60}
cold_runs=$(( runs < 5 ? runs : 5 ))
for b in "$new" "$base"; do [ -x "$b" ] || { echo "no program at $b" >&2; exit 1; }; done
maker=$(dirname "$new")/../bench/quorvel_make_full_list
[ -x "$maker" ] || { echo "no $maker (build the bench targets)" >&2; exit 1; }

. "$here/lib.sh"
qv_start_server 1024x768
qv_app new "$new"
qv_app base "$base"

# The full list: its files once, both builds on the same files.
mkdir -p "$work/full"
"$maker" "$work/full"
qv_app fnew "$new" "$(cat "$work/full/fulllist.ini")"
qv_app fbase "$base" "$(cat "$work/full/fulllist.ini")"

declare -A pic
# series NAME PROGRAM [ARGS]: one more start, from the current folder, into pic[NAME].
series() {
  local name=$1; shift
  pic[$name]+="$(qv_start_once "$@") "
}
stats() { echo "${pic[$1]}" | tr ' ' '\n' | grep -v '^$' | qv_stats; }
ratio() {
  awk -v a="$(echo "${pic[$1]}" | tr ' ' '\n' | grep -v '^$' | qv_median)" \
      -v b="$(echo "${pic[$2]}" | tr ' ' '\n' | grep -v '^$' | qv_median)" 'BEGIN {printf "%.2f", a / b}'
}

load0=$(cut -d' ' -f1-3 /proc/loadavg)
for _ in $(seq "$runs"); do
  series xlib "$work/bare"
  cd "$work/base" && series base ./QUORVEL
  cd "$work/new" && series new ./QUORVEL
done
export XDG_DATA_DIRS="$work/full/xdg:/usr/local/share:/usr/share"
for _ in $(seq "$runs"); do
  cd "$work/fbase" && series fbase ./QUORVEL
  cd "$work/fnew" && series fnew ./QUORVEL
done
cold="dropped before each start"
if [ -w /proc/sys/vm/drop_caches ] && (sync && echo 3 > /proc/sys/vm/drop_caches) 2>/dev/null; then
  export QV_BEFORE_START='sync; echo 3 > /proc/sys/vm/drop_caches'
  for _ in $(seq "$cold_runs"); do
    series cxlib "$work/bare"
    cd "$work/fbase" && series cbase ./QUORVEL
    cd "$work/fnew" && series cnew ./QUORVEL
  done
  unset QV_BEFORE_START
else
  cold="not measured: /proc/sys/vm/drop_caches cannot be written here"
fi
unset XDG_DATA_DIRS

echo "Xvfb 1024x768 with openbox; $runs runs each, alternating; load $load0 at the start"
echo "exec to first complete picture, ms, median (min-max):"
printf '  %-36s %s\n' "bare Xlib client" "$(stats xlib)"
printf '  %-36s %s\n' "base, default INI" "$(stats base)"
printf '  %-36s %s\n' "new,  default INI" "$(stats new)"
printf '  %-36s %s / %s\n' "base / bare, new / bare (medians)" "$(ratio base xlib)" "$(ratio new xlib)"
printf '  %-36s %s\n' "base, full list, warm" "$(stats fbase)"
printf '  %-36s %s\n' "new,  full list, warm" "$(stats fnew)"
if [ -n "${pic[cnew]:-}" ]; then
  printf '  %-36s %s\n' "bare Xlib client, cold ($cold_runs runs)" "$(stats cxlib)"
  printf '  %-36s %s\n' "base, full list, cold ($cold_runs runs)" "$(stats cbase)"
  printf '  %-36s %s\n' "new,  full list, cold ($cold_runs runs)" "$(stats cnew)"
else
  echo "  full list, cold: $cold"
fi

# Idle and memory: both builds at once, so that they share the machine's moment.
mem5() { sleep 5; awk '/^Rss:/ {r=$2} /^Pss:/ {p=$2} END {printf "RSS %.1f MB, PSS %.1f MB", r/1024, p/1024}' /proc/"$1"/smaps_rollup; }
(cd "$work/base" && exec ./QUORVEL >/dev/null 2>&1) &
qb=$!; pids+=($qb)
(cd "$work/new" && exec ./QUORVEL >/dev/null 2>&1) &
qn=$!; pids+=($qn)
mem5 "$qb" > "$work/mem.base" &
m1=$!
mem5 "$qn" > "$work/mem.new" &
m2=$!
wait "$m1" "$m2"
qv_idle_of "$qb" "$idle" > "$work/idle.base" &
w1=$!
qv_idle_of "$qn" "$idle" > "$work/idle.new" &
w2=$!
wait "$w1" "$w2"
echo "after 5 s, default INI:  base $(cat "$work/mem.base");  new $(cat "$work/mem.new")"
echo "idle over $idle s:  base $(cat "$work/idle.base")"
echo "                  new  $(cat "$work/idle.new")"
if command -v strace >/dev/null; then
  echo "idle X traffic, base: $(qv_xreq_of "$qb" 30)"
  echo "idle X traffic, new:  $(qv_xreq_of "$qn" 30)"
fi
kill "$qb" "$qn" 2>/dev/null || true

# The slide, with each tree's benchmark program, on a 1920x1080 server.
qv_xvfb 1920x1080
for b in base new; do
  prog=$([ $b = new ] && echo "$new" || echo "$base")
  bench=$(dirname "$prog")/../bench/quorvel_bench
  [ -x "$bench" ] || continue
  "$bench" --benchmark_filter='X11' --benchmark_format=console 2>/dev/null |
    awk -v b=$b '/^BM_X11/ {printf "slide, %s: %s\n", b, $0}'
done
