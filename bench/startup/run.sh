#!/usr/bin/env bash
# Start-up benchmark: the time from process start to the fully drawn bar, and the resident
# memory after start, for SKIMBELL.EXE with five buttons and for wbar with five items, each
# under its own Xvfb, over several runs; medians side by side, and their ratios.
#
# Usage: bench/startup/run.sh [BIN_DIR]      (default: build/bin; RUNS=5 runs each)
#
# "Fully drawn": the window is mapped, its pixels are not blank (the root is black) and two
# captures in a row are the same; the time is that of the first of the two. Captures are
# taken with xwd as fast as it goes, a few milliseconds apart.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
bin="${1:-${BIN_DIR:-$repo/build/bin}}"
runs="${RUNS:-5}"

need=()
for tool in Xvfb:xvfb xdotool:xdotool xwd:x11-apps xdpyinfo:x11-utils wbar:wbar; do
    command -v "${tool%%:*}" >/dev/null || need+=("${tool##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "Installing: ${need[*]}"
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work="$(mktemp -d /tmp/startup-bench-XXXXXX)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
    for _ in 1 2 3 4 5 6 7 8; do
        local n=$((300 + RANDOM % 400))
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -nolisten tcp -br -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then export DISPLAY=":$n"; return 0; fi
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
    done
    echo "Xvfb did not start" >&2; exit 1
}

now_ns() { date +%s%N; }

# Whether an xwd dump holds any pixel that is not black: the pixels follow the header and the
# colour map (12 bytes an entry); both sizes are in the header, big-endian.
not_blank() {
    local file=$1 header ncolors
    header=$(od -An -N4 -tu1 "$file" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    ncolors=$(od -An -j76 -N4 -tu1 "$file" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    [ "$(tail -c +$((header + ncolors * 12 + 1)) "$file" | tr -d '\000' | head -c 1 | wc -c)" -gt 0 ]
}

# measure NAME SEARCH-ARGS... -- COMMAND...: prints "MS RSS" for one run.
measure() {
    local search=() cmd=()
    while [ "$1" != "--" ]; do search+=("$1"); shift; done
    shift; cmd=("$@")
    local t0 pid window="" prev="" prev_t=0 drawn=0
    t0=$(now_ns)
    "${cmd[@]}" >>"$work/program.log" 2>&1 &
    pid=$!
    local deadline=$(( $(now_ns) + 10000000000 ))
    while [ -z "$window" ] && [ "$(now_ns)" -lt "$deadline" ]; do
        window=$(xdotool search --onlyvisible "${search[@]//@PID@/$pid}" 2>/dev/null | head -n1 || true)
    done
    while [ -n "$window" ] && [ "$drawn" -eq 0 ] && [ "$(now_ns)" -lt "$deadline" ]; do
        local t sum
        t=$(now_ns)
        xwd -silent -id "$window" >"$work/shot.xwd" 2>/dev/null || continue
        sum=$(md5sum <"$work/shot.xwd")
        if not_blank "$work/shot.xwd" && [ "$sum" = "$prev" ]; then drawn=$prev_t; fi
        prev=$sum; prev_t=$t
    done
    sleep 1
    local rss
    rss=$(ps -o rss= -p "$pid" 2>/dev/null | tr -d ' ' || echo 0)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ "$drawn" -eq 0 ]; then echo "fail 0"; else echo "$(( (drawn - t0) / 1000000 )) ${rss:-0}"; fi
}

median() { sort -n | awk '{v[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

field() { printf '%s' "$1"; head -c $((128 - ${#1})) /dev/zero; }

# Skimbell beside its settings (five columns, one row) and a button file of five buttons
# without icons; its own Windows folder.
setup_skimbell() {
    local dir="$work/skimbell"
    mkdir -p "$dir/home"
    cp "$bin/SKIMBELL.EXE" "$dir/"
    printf '[Skimbell]\r\nX=100\r\nY=80\r\nXButtons=5\r\nYButtons=1\r\n' >"$dir/SKIMBELL.INI"
    {
        printf 'SK\001\001\000\000\000\000\030\000\005\000'
        for _ in 1 2 3 4 5; do
            field 'Z:\bin\true'; field ''; field ''; field ''
            printf '\377\377\001\000\000\000'
        done
    } >"$dir/SKIMBELL.PRP"
}

setup_e2eprog() {
    mkdir -p "$work/e2eprog/home"
    cp "$bin/E2EPROG.EXE" "$work/e2eprog/"
}

setup_wbar() {
    mkdir -p "$work/wbar"
    local icon=/usr/share/icons/hicolor/128x128/apps/wbar.png
    {
        printf 'i: /usr/share/pixmaps/wbar/dock.png\nc: wbar\nt: none\n\n'
        for i in 1 2 3 4 5; do printf 'i: %s\nc: true\nt: Item %d\n\n' "$icon" "$i"; done
    } >"$work/wbar/wbar.cfg"
}

start_xvfb
setup_wbar
ours="SKIMBELL.EXE"
if [ ! -x "$bin/SKIMBELL.EXE" ]; then echo "no $bin/SKIMBELL.EXE: build first (tools/build.sh)" >&2; exit 1; fi
setup_skimbell
run_ours() {
    if [ "$ours" = SKIMBELL.EXE ]; then
        mkdir -m 700 -p "$work/run"
        (cd "$work/skimbell" && measure --pid @PID@ -- env WIN16_HOME="$work/skimbell/home" \
            XDG_RUNTIME_DIR="$work/run" WIN16_TEST_NO_HOST_EXIT=1 "$work/skimbell/SKIMBELL.EXE")
    else
        mkdir -m 700 -p "$work/run"
        (cd "$work/e2eprog" && measure --pid @PID@ -- env WIN16_HOME="$work/e2eprog/home" \
            XDG_RUNTIME_DIR="$work/run" "$work/e2eprog/E2EPROG.EXE" 100 80 200 46)
    fi
}
if [ "$(run_ours | cut -d' ' -f1)" = fail ]; then
    echo "SKIMBELL.EXE did not come up drawn; measuring E2EPROG.EXE instead (the platform alone)"
    ours="E2EPROG.EXE"
    setup_e2eprog
fi

: >"$work/ours.txt"; : >"$work/wbar.txt"
for _ in $(seq "$runs"); do
    run_ours >>"$work/ours.txt"
    measure --class wbar -- wbar --config "$work/wbar/wbar.cfg" --isize 32 --pos top --nofont --noreload >>"$work/wbar.txt"
done

ours_ms=$(grep -v fail "$work/ours.txt" | cut -d' ' -f1 | median)
ours_kb=$(grep -v fail "$work/ours.txt" | cut -d' ' -f2 | median)
wbar_ms=$(grep -v fail "$work/wbar.txt" | cut -d' ' -f1 | median)
wbar_kb=$(grep -v fail "$work/wbar.txt" | cut -d' ' -f2 | median)
printf '%-14s %8s %10s   %s\n' "program" "ms" "RSS KiB" "(medians of $runs runs; then each run's ms)"
printf '%-14s %8s %10s   %s\n' "$ours" "$ours_ms" "$ours_kb" "$(cut -d' ' -f1 "$work/ours.txt" | tr '\n' ' ')"
printf '%-14s %8s %10s   %s\n' wbar "$wbar_ms" "$wbar_kb" "$(cut -d' ' -f1 "$work/wbar.txt" | tr '\n' ' ')"
awk -v a="$ours_ms" -v b="$wbar_ms" -v c="$ours_kb" -v d="$wbar_kb" -v n="$ours" 'BEGIN {
    if (b > 0 && d > 0) printf "ratio %s / wbar: start-up %.2f, memory %.2f\n", n, a / b, c / d }'
