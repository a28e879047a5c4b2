#!/usr/bin/env bash
# bench/startup_phases.sh — where a start goes, without a display: the bar on
# the headless host from exec to exit (QV_HEADLESS_RUN_MS=0: it ends when it
# first waits), with the default INI (only its version). Prints the wall time
# (perf stat over many runs, else a loop of starts) and, from callgrind (which
# counts instructions the same way on every run), the instructions of each
# phase: loading and relocating, host, INI, fonts, icons, CP932, the
# launcher list, layout and first paint, the INI written at the end; and the
# bytes of the static tables (CP932, the system font's glyphs).
#
# Usage: bench/startup_phases.sh [path/to/quorvel] [runs]
#   defaults: build/release/app/quorvel, 30 runs. Needs valgrind; perf is optional.
# With QV_IDLE_MS=N it also counts what N virtual milliseconds of idle cost
# (the clock's ticks), as instructions per tick of 500 ms.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bar=$(readlink -f "${1:-$here/../build/release/app/quorvel}")
runs=${2:-30}
[ -x "$bar" ] || { echo "no program at $bar (build it first)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 1; }

work=$(mktemp -d /tmp/qv-phases-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/drive_c" "$work/run"
chmod 700 "$work/run"
cp "$bar" "$work/app/QUORVEL"
export QV_HOST=headless QV_HEADLESS_RUN_MS=0 QV_DRIVE_C="$work/drive_c" \
  XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/xdg" XDG_CACHE_HOME="$work/cache"
unset DISPLAY
cd "$work/app"
# Every start begins from the same INI: the bar writes its settings out at the end.
fresh_ini() { printf '[Internal]\r\nVersion=0.92b\r\n' > QUORVEL.INI; }

fresh_ini
./QUORVEL  # the first start makes drive C: and the Windows folder
printf '#!/bin/sh\nprintf "[Internal]\\r\\nVersion=0.92b\\r\\n" > QUORVEL.INI\n' > "$work/pre.sh"
chmod +x "$work/pre.sh"
if command -v perf >/dev/null && perf stat -e task-clock true >/dev/null 2>&1; then
  perf stat -r "$runs" --pre "$work/pre.sh" -e task-clock,page-faults,instructions:u \
    ./QUORVEL 2> "$work/stat" >/dev/null
  echo "headless start to exit, default INI, perf stat over $runs runs; load $(cut -d' ' -f1-3 /proc/loadavg):"
  grep -E "task-clock|page-faults|instructions|elapsed" "$work/stat" | sed 's/^ */  /'
else
  # By hand: the median of the starts' wall times.
  us=()
  for _ in $(seq "$runs"); do
    fresh_ini
    t0=$(date +%s%N)
    ./QUORVEL
    t1=$(date +%s%N)
    us+=("$(( (t1 - t0) / 1000 ))")
  done
  printf '%s\n' "${us[@]}" | sort -n |
    awk -v n="$runs" '{a[NR]=$1} END {printf "headless start to exit, default INI: median %.2f ms over %d runs\n", a[int((NR+1)/2)] / 1000, n}'
fi

fresh_ini
valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" ./QUORVEL 2>/dev/null
callgrind_annotate --inclusive=yes --threshold=100 "$work/cg.out" 2>/dev/null > "$work/cg.txt"
total=$(awk '/PROGRAM TOTALS/ && !seen {gsub(",", "", $1); print $1; seen = 1}' "$work/cg.txt")
# The inclusive count of the first function matching the pattern.
incl() {
  { grep -E "$1" "$work/cg.txt" || true; } | head -1 | awk '{gsub(",", "", $1); print $1 + 0}'
}
row() {
  local n
  n=$(incl "$2")
  awk -v l="$1" -v n="${n:-0}" -v t="$total" \
    'BEGIN {printf "  %-44s %10d  %5.1f %%\n", l, n, 100 * n / t}'
}
echo "instructions (callgrind), total $total:"
row "loading and relocating (ld.so)" ':_dl_start \['
row "library constructors" ':_dl_init \['
row "main: everything of the program's own" ':main \['
row "  host set-up (headless screen)" 'host_headless_create\(\)'
row "  WinMain" ':WinMain\('
row "    INI: settings read" ':LoadSettings\('
row "    fonts: match, open, metrics" 'font_match\(LOGFONT'
row "    icons: LoadIcon (tool items)" ':LoadIcon\('
row "    icons: ExtractIcon (buttons)" ':ExtractIcon\('
row "    launcher list" ':LoadLaunchList\('
row "    run history" ':LoadHistory\('
row "    layout and painting the image" ':Relayout\('
row "    first present" 'paint_present_all\(\)'
row "  CP932 (table look-ups, all calls)" 'w16::cp932_to_utf8\('
row "  INI written at the end" 'profile_flush_all\(\)'
row "exit handlers" 'stdlib/exit.c:exit \['

# What the static tables cost: their bytes in the program file (read-only,
# paged in from the file as they are touched, shared like the program text).
if command -v nm >/dev/null; then
  cp=0 sf=0
  while read -r _ size _ name; do
    case "$name" in
      w16::kCp932*) cp=$((cp + 0x$size)) ;;
      *kSysFontBits | *kSysFontCodes | *kSysFontGlyphs) sf=$((sf + 0x$size)) ;;
    esac
  done < <(nm -S -C "$bar" 2>/dev/null)
  echo "static tables: CP932 $cp bytes, system font glyphs $sf bytes"

fi

if [ -n "${QV_IDLE_MS:-}" ]; then
  fresh_ini
  QV_HEADLESS_RUN_MS=$QV_IDLE_MS valgrind --tool=callgrind --callgrind-out-file="$work/cg.idle" \
    ./QUORVEL 2>/dev/null
  idle_total=$(callgrind_annotate "$work/cg.idle" 2>/dev/null |
    awk '/PROGRAM TOTALS/ && !seen {gsub(",", "", $1); print $1; seen = 1}')
  awk -v a="$idle_total" -v b="$total" -v ms="$QV_IDLE_MS" \
    'BEGIN {printf "idle: %d instructions per 500 ms tick over %d virtual ms\n", (a - b) / (ms / 500), ms}'
fi
