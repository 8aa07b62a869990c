#!/usr/bin/env bash
# End-to-end figures of SKIMBELL.EXE under a private Xvfb (not a test; anyone can run it):
#   1. resident memory (ps rss) of the bar with 40 buttons with icons, after its start: the first
#      start, which rebuilds the icons from their .ICO files and saves them, and a second start,
#      which takes the images from the button file as it normally does;
#   2. click-to-start: from the release of the left mouse button over a launch button (sent
#      through XTEST, the clock read just before) to the first instruction of the started
#      program (a tiny static C program that reads the monotonic clock first thing);
#      the same click on a bare X client that stamps when the release reaches it gives the X
#      server's share, so that the platform's part is the difference;
#   3. the same click-to-start for wbar, when it is installed, as a peer.
#
# Usage: bench/e2e/run.sh [BIN_DIR] [ROUNDS]     (BIN_DIR defaults to build/bin; BENCH_KEEP=1
# keeps the work folder)
# Needs: Xvfb, xdotool, x11-utils, a C compiler, libX11 and libXtst (runtime), python3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../../build/bin}" && pwd)
# The small X clients the measurement uses live with the other test tools.
repo_tools="$here/../../tools/e2e-bench"
rounds=${2:-30}
[ -x "$bin/SKIMBELL.EXE" ] || { echo "no SKIMBELL.EXE in $bin (build first)" >&2; exit 1; }

work=$(mktemp -d /tmp/skimbell-bench-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -- "-$p" 2>/dev/null || kill "$p" 2>/dev/null || true; done
  [ -n "${BENCH_KEEP:-}" ] && echo "files kept in $work" || rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
for n in $(seq 700 799); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { disp=":$n"; break; }
done
setsid Xvfb "$disp" -nolisten tcp -screen 0 1024x768x24 -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$disp
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }

export WIN16_HOME="$work/home" WIN16_TEST_NO_HOST_EXIT=1 XDG_CONFIG_HOME="$work/xdg" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$WIN16_HOME" "$XDG_CONFIG_HOME" "$work/app" "$work/icons"; mkdir -m 700 -p "$XDG_RUNTIME_DIR"

xtst=-lXtst
[ -e /usr/lib/x86_64-linux-gnu/libXtst.so ] || xtst=-l:libXtst.so.6
cc -O2 -o "$work/clickstamp" "$repo_tools/clickstamp.c" -lX11 $xtst
cc -O2 -o "$work/releasestamp" "$repo_tools/releasestamp.c" -lX11
cc -O2 -static -o "$work/stamp" "$repo_tools/stamp.c" 2>/dev/null || cc -O2 -o "$work/stamp" "$repo_tools/stamp.c"

dos() { printf 'Z:%s' "$1" | tr / '\\'; }
cp "$bin/SKIMBELL.EXE" "$work/app/"
# Written back first: pages of a file not yet on disk would count as the bar's own dirty memory.
sync
printf '[Skimbell]\r\nX=20\r\nY=20\r\nXButtons=8\r\nYButtons=5\r\n' >"$work/app/SKIMBELL.INI"

# 40 buttons, each with its own 32x32 16-colour icon; button 0 starts the stamp program.
python3 - "$work" "$(dos "$work/stamp")" "$(dos "$work/stamped")" <<'EOF'
import struct, sys
work, stamp, out = sys.argv[1], sys.argv[2], sys.argv[3]
def ico(colour):
    bits = bytes([colour << 4 | colour]) * 512 + bytes(128)
    head = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, 40 + 64 + len(bits), 22)
    info = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, len(bits), 0, 0, 16, 0)
    vga = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
    palette = b''.join(struct.pack('<BBBB', c & 255, c >> 8 & 255, c >> 16, 0) for c in vga)
    return head + info + palette + bits
def text(s):
    b = s.encode()[:127]
    return b + bytes(128 - len(b))
prp = b'SK\x01\x01' + bytes(4) + bytes([4, 0]) + struct.pack('<H', 40)
for i in range(40):
    path = '%s/icons/icon%02d.ico' % (work, i)
    open(path, 'wb').write(ico(1 + i % 15))
    dos = 'Z:' + path.replace('/', '\\')
    prog, params = (stamp, out) if i == 0 else (dos, '')
    prp += text(prog) + text(params) + text(dos) + text('') + struct.pack('<hHH', 0, 1, 8) + bytes(8)
open(work + '/app/SKIMBELL.PRP', 'wb').write(prp)
EOF

start_bar() {
  (cd "$work/app" && exec setsid ./SKIMBELL.EXE >>"$work/bar.out" 2>&1) &
  bar=$!
  pids+=("$bar")
  for _ in $(seq 200); do
    [ -n "$(xdotool search --onlyvisible --pid "$bar" 2>/dev/null)" ] && break
    sleep 0.05
  done
  sleep 1  # painted, settled
}
stop_bar() { kill "$bar" 2>/dev/null || true; sleep 0.3; }

echo "== resident memory of SKIMBELL.EXE with 40 buttons (aim <= 5 MB)"
start_bar
rss() { ps -o rss= -p "$1" | tr -d ' '; }
echo "first start (icons rebuilt and saved): $(rss "$bar") KB ($(ps -o comm= -p "$bar"))"
stop_bar
start_bar
echo "second start (icons from the file):    $(rss "$bar") KB"
# Most of it is the shared libraries' clean pages; what the bar holds of its own is Private_Dirty.
echo "  of which: $(grep -E '^(Pss|Private_Dirty|Shared_Clean):' "/proc/$bar/smaps_rollup" | tr -s ' ' | tr '\n' ' ')"

# $1 name, $2 X, $3 Y: clicks there ROUNDS times, each time waiting for the stamp.
click_to_start() {
  local name=$1 x=$2 y=$3 times=()
  for _ in $(seq "$rounds"); do
    rm -f "$work/stamped"
    read -r press release < <("$work/clickstamp" "$x" "$y")
    for _ in $(seq 400); do [ -e "$work/stamped" ] && break; sleep 0.005; done
    [ -e "$work/stamped" ] || { echo "$name: nothing started" >&2; return 1; }
    child=$(cat "$work/stamped")
    times+=("$((child - release)) $((child - press))")
    sleep 0.1
  done
  printf '%s\n' "${times[@]}" | python3 -c '
import sys, statistics
rows = [tuple(map(int, l.split())) for l in sys.stdin if l.strip()]
rel = sorted(r[0] / 1000 for r in rows)
prs = sorted(r[1] / 1000 for r in rows)
print("%s: release -> child start: median %.0f us, min %.0f, max %.0f  (from the press: median %.0f us)  [%d clicks]"
      % (sys.argv[1], statistics.median(rel), rel[0], rel[-1], statistics.median(prs), len(rows)))' "$name"
}

echo "== click-to-start (aim <= 1 ms for the platform's part)"
# The X server's share: the release reaching a bare X client, which stamps at once.
"$work/releasestamp" "$work/stamped" &
pids+=($!)
for _ in $(seq 100); do xdotool search --onlyvisible --name releasestamp >/dev/null 2>&1 && break; sleep 0.05; done
click_to_start "bare X client (event delivery only)" 619 39
kill "${pids[-1]}" 2>/dev/null || true
# Button 0 is the first cell: frame 4, strip 10, cell 38.
click_to_start "SKIMBELL.EXE" $((20 + 4 + 19)) $((20 + 4 + 10 + 19))
stop_bar

if command -v wbar >/dev/null 2>&1; then
  icon=/usr/share/icons/hicolor/128x128/apps/wbar.png
  font=$(ls /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 2>/dev/null || find /usr/share/fonts -name '*.ttf' | head -1)
  cat >"$work/wbar.cfg" <<EOF
i: $icon
c: wbar --pos top-left --isize 32 --idist 1 --zoomf 1 --jumpf 0 --nanim 1 --dblclk 0 --nofont
t: ${font%.ttf}/10

i: $icon
c: $work/stamp $work/stamped
t: stamp
EOF
  (exec setsid wbar --config "$work/wbar.cfg" --pos top-left --isize 32 --idist 1 --zoomf 1 --jumpf 0 \
     --nanim 1 --dblclk 0 --nofont >"$work/wbar.out" 2>&1) &
  wbarpid=$!
  pids+=("$wbarpid")
  win=""
  for _ in $(seq 200); do
    # wbar sets no _NET_WM_PID: found by its class.
    win=$(xdotool search --onlyvisible --class wbar 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.05
  done
  if [ -n "$win" ]; then
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$win")"
    click_to_start "wbar" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) || true
    echo "wbar resident memory: $(rss "$wbarpid") KB"
  else
    echo "wbar showed no window; see $work/wbar.out"
  fi
else
  echo "wbar is not installed (apt-get install wbar) : no peer figure"
fi
