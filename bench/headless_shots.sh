#!/usr/bin/env bash
# bench/headless_shots.sh BUILD OUT — the bar's picture on the headless host,
# for comparing two builds pixel for pixel: a default INI (only its version,
# so that every setting takes its default and no message box opens) and a full
# one (every kind of entry, pages, a custom order, font and colours, a
# history), each at 640 x 480 and 1024 x 768 after the same virtual time.
# Writes OUT/{default,full}-{640x480,1024x768}.png.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 32 x 32 icon of 16 colours: stripes, so that shrinking shows.
python3 - "$work/stripes.ico" <<'PY'
import struct, sys
w = h = 32
xor = bytearray()
for y in range(h):
    for x in range(0, w, 2):
        a = (x // 4 + y // 8) % 16
        b = ((x + 1) // 4 + y // 8) % 16
        xor.append((a << 4) | b)
andmask = bytes(4 * h)
pal = b''.join(struct.pack('<BBBB', (i * 16) & 255, (i * 40) & 255, (255 - i * 16) & 255, 0) for i in range(16))
bih = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 4, 0, len(xor) + len(andmask), 0, 0, 16, 0)
img = bih + pal + bytes(xor) + andmask
ico = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', w, h, 16, 0, 1, 4, len(img), 22) + img
open(sys.argv[1], 'wb').write(ico)
PY

dos() { printf 'Z:%s' "${1//\//\\}"; }

full_ini() {
  local prog ico
  prog=$(dos "$1/quorvel"); ico=$(dos "$work/stripes.ico")
  python3 - "$prog" "$ico" "$1/quorvel.INI" <<'PY'
import sys
prog, ico, path = sys.argv[1:4]
lines = ["[Internal]", "Version=0.92b", "DefaultAppPage=3", "DefaultInfPage=2",
         "TimeString=%H:%M:%S", "[ToolBar]", "ButtonSize=24", "DspPosition=0",
         "Display=1*2345*E*B*A*D", "RgbBkFace=160,176,192", "RgbBtnFace=200,200,160",
         "RgbText=0,0,128", "Font=-14,0,0,0,700,0,0,0,128,0,0,2,49,MSGOTHIC", "InfColumn=20",
         "DspTags=1", "[Application]"]
entries = []
def app(title, fil, icn='', idx=0, col=3):
    entries.append(dict(Title='"%s"' % title, AppFil=fil, IcnFil=icn, IcnIdx=idx, IcnCol=col))
app('メモ帳', r'Z:\usr\bin\true', ico, 0, 3)
app('濃い', r'Z:\usr\bin\true', ico, 0, 1)
app('薄い', r'Z:\usr\bin\true', ico, 0, 2)
entries.append(dict(Title='"-"', AppFil='-' * 16, IcnFil=prog, IcnIdx=4, IcnCol=3))
app('自分', r'Z:\usr\bin\true', prog, 0, 3)
app('なし', r'Z:\nowhere\x.exe', '', 0, 3)
entries.append(dict(Title='"ページ２"', AppFil='*' * 16, IcnFil=prog, IcnIdx=5, IcnCol=3))
for i in range(8):
    app('項目%d' % i, r'Z:\usr\bin\true', ico if i % 2 else prog, i % 3, 1 + i % 3)
entries.append(dict(Title='"ページ３"', AppFil='*' * 16, IcnFil=prog, IcnIdx=5, IcnCol=3))
for i in range(30):
    app('長い項目%d' % i, r'Z:\usr\bin\true', ico, 0, 3)
lines.append("Applications=%d" % len(entries))
lines += ["Title0=\"ページ１\"", "AppFil0=" + '*' * 16]
for n, e in enumerate(entries, 1):
    for k, v in e.items():
        lines.append("%s%d=%s" % (k, n, v))
lines.append("[History]")
for i in range(1, 33):
    lines += ["HisExe%d=prog%d.exe" % (i, i), "HisDir%d=C:\\" % i, "HisShw%d=1" % i]
open(path, 'wb').write(("\r\n".join(lines) + "\r\n").encode('cp932'))
PY
}

for ini in default full; do
  for size in 640x480 1024x768; do
    dir="$work/$ini-$size"
    mkdir -p "$dir"
    cp "$build/app/quorvel" "$build/app/quorvel.hlp" "$dir/"
    if [ "$ini" = full ]; then full_ini "$dir"; else printf '[Internal]\r\nVersion=0.92b\r\n' >"$dir/quorvel.INI"; fi
    QV_HOST=headless QV_HEADLESS_SCREEN=$size QV_HEADLESS_RUN_MS=1500 \
      QV_HEADLESS_SHOT="$out/$ini-$size.png" XDG_DATA_HOME="$work/xdg" XDG_CACHE_HOME="$work/cache" "$dir/quorvel"
  done
done
ls "$out"
