#!/usr/bin/env bash
# scripts/package_test.sh [RELEASE_BUILD_DIR] — the Debian package, end to end.
#
# Packs a built release tree (default build/release) with cpack, puts it on
# the machine, checks its files (the theme icons against the program's own
# icon), starts the installed bar on a private virtual X server with a scratch
# home, answers its first-start message, closes it the way a desktop does
# (Alt+F4), and checks that its INI file was written to the per-user store and
# nothing at all into the installation folder.
#
# As root the package is installed with apt-get and purged again afterwards.
# When quorvel is installed already, the test leaves it alone and says so;
# when apt-get would have to bring in other packages with it, the test fails
# and names them (scripts/deps.sh installs them). Without root the package is
# unpacked into a scratch folder instead, made read-only as an installed tree
# is for a user. The machine is left as it was (cpack only writes its
# install_manifest.txt into the build tree); no input is needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${QV_BUILD_ROOT:-$root/build}/release}" && pwd)

say() { printf 'package test: %s\n' "$*"; }
fail() { say "FAILED: $*" >&2; exit 1; }

scratch=$(mktemp -d /tmp/qvpkg.XXXXXX)
installed_by_us=0
xvfb=0
bar=0
cleanup() {
    [ "$bar" -gt 0 ] && kill -9 "$bar" 2>/dev/null || true
    [ "$xvfb" -gt 0 ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
    if [ "$installed_by_us" -eq 1 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quorvel >/dev/null 2>&1 ||
            say "could not remove the package again: apt-get purge quorvel" >&2
        # Whatever a faulty bar wrote beside itself keeps the folder after the purge.
        rm -rf /usr/lib/quorvel
    fi
    chmod -R u+w "$scratch" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# ---- the package ----
[ -x "$build/app/quorvel" ] && [ -f "$build/CPackConfig.cmake" ] || fail "no release build in $build"
(cd "$build" && cpack -G DEB -B "$scratch/package") >"$scratch/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$scratch/cpack.log")"
debs=("$scratch"/package/quorvel_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack made no package"
say "built $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libx11-6*) ;; *) fail "no library dependencies computed: $depends" ;; esac

# ---- on the machine ----
if [ "$(id -u)" -eq 0 ]; then
    if [[ $(dpkg-query -W -f='${Status}' quorvel 2>/dev/null) == *"ok installed" ]] ||
       [ -e /usr/lib/quorvel ] || [ -e /usr/bin/quorvel ]; then
        say "skipped: quorvel is installed on this machine already, and the test leaves it alone"
        exit 0
    fi
    others=$(apt-get install -s "$deb" 2>/dev/null | awk '/^Inst / && $2 != "quorvel" { print $2 }')
    [ -z "$others" ] || fail "installing would also bring in: $others (run scripts/deps.sh first)"
    installed_by_us=1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
        >"$scratch/apt.log" 2>&1 || fail "apt-get install $deb: $(cat "$scratch/apt.log")"
    prefix=/usr
    say "installed with apt-get"
else
    dpkg-deb -x "$deb" "$scratch/root"
    chmod -R a-w "$scratch/root"
    prefix=$scratch/root/usr
    say "not root: unpacked into $scratch/root"
fi
progdir=$prefix/lib/quorvel
for f in bin/quorvel lib/quorvel/quorvel lib/quorvel/quorvel.hlp share/applications/quorvel.desktop \
         share/quorvel/autostart/quorvel.desktop; do
    [ -f "$prefix/$f" ] || fail "missing $prefix/$f"
done
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/quorvel.png
    [[ $(file -b "$png" 2>/dev/null) == "PNG image data, $size x $size,"* ]] || fail "no $size x $size icon: $png"
done
# The theme's pictures are the program's own icon: those at whole multiples of
# its 32 x 32 shrink back to it exactly, in colour and in transparency.
pixels_differ() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
icon=$root/resources/icons/idi00_quorvl.xpm
convert "$icon" -alpha extract "$scratch/icon-alpha.png"
for size in 32 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/quorvel.png
    convert "$png" -sample 32x32 "$scratch/back.png"
    convert "$scratch/back.png" -alpha extract "$scratch/back-alpha.png"
    [ "$(pixels_differ "$icon" "$scratch/back.png")" = 0 ] &&
        [ "$(pixels_differ "$scratch/icon-alpha.png" "$scratch/back-alpha.png")" = 0 ] ||
        fail "the $size x $size icon is not the program's icon"
done
before=$(ls -A "$progdir")

# ---- the installed program, first start on a private display ----
home=$scratch/home
mkdir -p "$home" "$scratch/run"
chmod 700 "$scratch/run"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$scratch/display")"
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" HOME="$home" \
    XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$scratch/run" \
    "$prefix/bin/quorvel" >"$scratch/bar.log" 2>&1 &
bar=$!

# Waits up to 15 s for a window of this X class; prints its id.
find_window() {
    local id=""
    for _ in $(seq 150); do
        id=$(xdotool search --class "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$bar" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# A new user has no INI yet: the bar says so in a message box first.
box=$(find_window '#32770') || fail "no first-start message box; the bar said: $(cat "$scratch/bar.log")"
# Return closes it on its press: the release then finds no window, which
# xdotool reports as a failure, so what counts is that the box is gone.
xdotool key --window "$box" Return 2>/dev/null || true
for _ in $(seq 100); do xwininfo -id "$box" >/dev/null 2>&1 || break; sleep 0.1; done
xwininfo -id "$box" >/dev/null 2>&1 && fail "the message box did not close on Return"
window=$(find_window QUORVL) || fail "no bar window"
viewable() { [[ $(xwininfo -id "$window" 2>/dev/null) == *IsViewable* ]]; }
for _ in $(seq 100); do viewable && break; sleep 0.1; done
viewable || fail "the bar did not come up"
# Alt+F4 reaches the bar as the desktop's close; it ends before any key release.
xdotool keydown --window "$window" alt+F4 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$bar" 2>/dev/null || break; sleep 0.1; done
kill -0 "$bar" 2>/dev/null && fail "the bar did not end after Alt+F4"
status=0
wait "$bar" || status=$?
bar=0
[ "$status" -eq 0 ] || fail "the bar ended with status $status: $(cat "$scratch/bar.log")"

# ---- where its files went ----
store=$home/.local/share/quorvel/store$progdir
ini=$(find "$store" -maxdepth 1 -iname quorvel.ini 2>/dev/null | head -n 1) || true
[ -n "$ini" ] || fail "no INI in the per-user store $store"
grep -q '^\[ToolBar\]' "$ini" || fail "the INI in the store holds no settings: $ini"
[ "$(ls -A "$progdir")" = "$before" ] || fail "the bar wrote into its installation folder: $(ls -A "$progdir")"
say "the INI is in the per-user store ($ini), the installation folder is untouched"
say "passed"
