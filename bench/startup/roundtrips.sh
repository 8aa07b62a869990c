#!/usr/bin/env bash
# Round trips of the bar's start (not a test): how often SKIMBELL.EXE waits for the X server
# before it first waits for input, with 40 buttons with icons, on a private Xvfb without a
# window manager and under openbox. Each wait is listed with the first request of the batch it
# waited after (core opcodes: 108 the connection's setup, 98 QueryExtension, 16 InternAtom,
# 20 GetProperty, 43 GetInputFocus; extensions from 128). Counted by tools/e2e-bench/xwaits.c,
# preloaded into the bar. Xlib's own setup (XOpenDisplay: BIG-REQUESTS, the resource database,
# XKB) makes the first six of any Xlib program.
#
# Usage: bench/startup/roundtrips.sh [BIN_DIR] [STARTS]   (default build/bin, 3 starts each)
# Needs: Xvfb, openbox, x11-utils, a C compiler, python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
bin=$(cd "${1:-$repo/build/bin}" && pwd)
starts=${2:-3}
[ -x "$bin/SKIMBELL.EXE" ] || { echo "no SKIMBELL.EXE in $bin (build first: tools/build.sh)" >&2; exit 1; }

work=$(mktemp -d /tmp/roundtrips-XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 700 799); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { disp=":$n"; break; }
done
Xvfb "$disp" -nolisten tcp -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$disp
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

cc -O2 -shared -fPIC -o "$work/xwaits.so" "$repo/tools/e2e-bench/xwaits.c" -ldl
export WIN16_HOME="$work/home" WIN16_TEST_NO_HOST_EXIT=1 XDG_CONFIG_HOME="$work/xdg" XDG_RUNTIME_DIR="$work/run"
unset SESSION_MANAGER
mkdir -p "$WIN16_HOME" "$XDG_CONFIG_HOME" "$work/bar"; mkdir -m 700 -p "$XDG_RUNTIME_DIR"
cp "$bin/SKIMBELL.EXE" "$work/bar/"
printf '[Skimbell]\r\nX=100\r\nY=80\r\nXButtons=5\r\nYButtons=8\r\n' >"$work/bar/SKIMBELL.INI"
python3 "$repo/bench/workload.py" "$work/bar" 40

start() {  # one start, its waits on one line
    rm -f "$work/waits"
    (cd "$work/bar" && XWAITS_LOG="$work/waits" LD_PRELOAD="$work/xwaits.so" exec ./SKIMBELL.EXE >/dev/null 2>&1) &
    local pid=$!
    for _ in $(seq 200); do grep -q '^idle' "$work/waits" 2>/dev/null && break; sleep 0.01; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk '$1 == "wait" { n++; ops = ops " " $3 } END { printf "%d round trips:%s\n", n, ops }' "$work/waits"
}
start >/dev/null  # the first start rebuilds the icons from their files and saves them

echo "without a window manager"
for _ in $(seq "$starts"); do start; done
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
echo "under openbox"
for _ in $(seq "$starts"); do start; done
