#!/usr/bin/env bash
# Start-up benchmark (not a test): how long SKIMBELL.EXE takes from its start to the fully drawn
# bar, and what it then holds in memory, beside wbar (the leanest peer) and the floor (a program
# on libX11 alone that maps and draws one window of the bar's size, tools/e2e-bench/floor.c;
# twice: the server drawing the picture, and the program drawing it into memory of its own and
# putting it as one image, as the bar's platform does),
# with 5 and with 40 items, the same 32 x 32 icons for both programs, interleaved, under one
# display.
#
# Each start is measured by tools/e2e-bench/drawpoll.c: it starts the program itself, waits for
# its window to map and hashes captures of it every half millisecond until the picture stands;
# "drawn" is the time to the first capture of the final picture. The figures are medians with
# their ranges over the rounds, and the paired ratios (the median of each round's ratio).
#
# Usage: bench/startup/run.sh [BIN_DIR] [ROUNDS]   (default build/bin, 15 rounds)
# The display: $DISPLAY when the caller gives one (BENCH_DISPLAY=own starts a private Xvfb
# regardless), otherwise a private Xvfb. Only the measured program should map windows there.
# Needs: Xvfb (for its own display), x11-utils, a C compiler with libX11, python3; wbar for the
# peer figures (installed through apt-get when missing, as the other packages are not).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
bin=$(cd "${1:-$repo/build/bin}" && pwd)
rounds=${2:-15}
[ -x "$bin/SKIMBELL.EXE" ] || { echo "no SKIMBELL.EXE in $bin (build first: tools/build.sh)" >&2; exit 1; }
if ! command -v wbar >/dev/null; then
    echo "Installing wbar (the peer)"
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends wbar >/dev/null || true
fi

work=$(mktemp -d /tmp/startup-bench-XXXXXX)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
    [ -n "${BENCH_KEEP:-}" ] && echo "files kept in $work" || rm -rf "$work"
}
trap cleanup EXIT

# On a machine busy with other work, the programs measured and their X server run at a real-time
# priority where that is allowed (root, or CAP_SYS_NICE), so that the figures tell the programs
# apart rather than the load; BENCH_RT=0 runs them as they come. Every program gets the same.
rt=()
if [ "${BENCH_RT:-1}" != 0 ] && command -v chrt >/dev/null && chrt -f 50 true 2>/dev/null; then
    rt=(chrt -f 50)
    echo "measured at real-time priority (chrt -f 50; BENCH_RT=0 for none)"
fi

if [ -z "${DISPLAY:-}" ] || [ "${BENCH_DISPLAY:-}" = own ]; then
    for n in $(seq 700 799); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { disp=":$n"; break; }
    done
    # Wide enough for wbar's forty icons in a row.
    "${rt[@]}" Xvfb "$disp" -nolisten tcp -br -screen 0 1600x900x24 >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    export DISPLAY=$disp
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
fi
xdpyinfo >/dev/null 2>&1 || { echo "no display $DISPLAY" >&2; exit 1; }

tools="$repo/tools/e2e-bench"
cc -O2 -o "$work/drawpoll" "$tools/drawpoll.c" -lX11
cc -O2 -o "$work/floor" "$tools/floor.c" -lX11

export WIN16_HOME="$work/home" WIN16_TEST_NO_HOST_EXIT=1 XDG_CONFIG_HOME="$work/xdg" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$WIN16_HOME" "$XDG_CONFIG_HOME"; mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# For each count: the bar in a folder of its own with its button file, wbar with the same icons.
for count in 5 40; do
    dir="$work/bar$count"
    mkdir -p "$dir"
    cp "$bin/SKIMBELL.EXE" "$dir/"
    rows=$(( (count + 4) / 5 ))
    printf '[Skimbell]\r\nX=100\r\nY=80\r\nXButtons=5\r\nYButtons=%d\r\n' "$rows" >"$dir/SKIMBELL.INI"
    python3 "$repo/bench/workload.py" "$dir" "$count"
    {
        printf 'i: /usr/share/pixmaps/wbar/dock.png\nc: wbar\nt: none\n\n'
        for i in $(seq 0 $((count - 1))); do
            printf 'i: %s/icons/icon%02d.png\nc: true\nt: Item %d\n\n' "$dir" "$i" "$i"
        done
    } >"$work/wbar$count.cfg"
done
# Written back, so that no page of a file still to be written counts as a program's own.
sync

run() {  # NAME: one start of it, drawpoll's line
    case $1 in
        floor5) "${rt[@]}" "$work/drawpoll" "$work/floor" 5 ;;
        floor40) "${rt[@]}" "$work/drawpoll" "$work/floor" 40 ;;
        imagefloor5) "${rt[@]}" "$work/drawpoll" "$work/floor" 5 image ;;
        imagefloor40) "${rt[@]}" "$work/drawpoll" "$work/floor" 40 image ;;
        skimbell5 | skimbell40) (cd "$work/bar${1#skimbell}" && "${rt[@]}" "$work/drawpoll" ./SKIMBELL.EXE) ;;
        wbar5 | wbar40) "${rt[@]}" "$work/drawpoll" wbar --config "$work/${1}.cfg" --isize 32 --idist 1 --zoomf 1 \
            --jumpf 0 --nanim 1 --pos top-left --nofont --noreload ;;
    esac
}

programs=(floor5 imagefloor5 skimbell5 floor40 imagefloor40 skimbell40)
command -v wbar >/dev/null && programs+=(wbar5 wbar40) || echo "wbar is not installed: no peer figures"
# The first start of each bar rebuilds its icons from their files and saves them: not measured.
run skimbell5 >/dev/null; run skimbell40 >/dev/null
for r in $(seq "$rounds"); do
    # Each round in another order, so that no program always follows the same one.
    for i in "${!programs[@]}"; do
        p=${programs[$(( (i + r) % ${#programs[@]} ))]}
        line=$(run "$p") || line=""
        [ -n "$line" ] && echo "$r $p $line" >>"$work/samples"
    done
done

python3 - "$work/samples" <<'EOF'
import collections, statistics, sys
by = collections.defaultdict(dict)  # program -> round -> (drawn ms, rss, pss, private dirty)
for line in open(sys.argv[1]):
    r, p, drawn, mapped, captures, rss, pss, dirty = line.split()
    by[p][int(r)] = (int(drawn) / 1000, int(rss), int(pss), int(dirty))
def column(p, k):
    return [v[k] for v in by[p].values()]
def show(values, fmt):
    return (fmt + " [" + fmt + "-" + fmt + "]") % (statistics.median(values), min(values), max(values))
print("%-13s %-22s %-20s %-20s %-18s" % ("program", "drawn ms", "RSS KiB", "PSS KiB", "private dirty KiB"))
for p in ("floor5", "imagefloor5", "skimbell5", "wbar5", "floor40", "imagefloor40", "skimbell40", "wbar40"):
    if p in by:
        print("%-13s %-22s %-20s %-20s %-18s" % (p, show(column(p, 0), "%.1f"), show(column(p, 1), "%d"),
                                                 show(column(p, 2), "%d"), show(column(p, 3), "%d")))
def paired(a, b, k):
    rounds = sorted(set(by.get(a, {})) & set(by.get(b, {})))
    ratios = [by[a][r][k] / by[b][r][k] for r in rounds if by[b][r][k]]
    return "%.2f [%.2f-%.2f]" % (statistics.median(ratios), min(ratios), max(ratios)) if ratios else "n/a"
print("paired ratios, median [range] over %d rounds:" % len(by.get("skimbell5", {})))
for n in ("5", "40"):
    print("  %2s items: drawn, bar / floor %s, bar / image floor %s, bar / wbar %s; RSS bar / wbar %s; private dirty bar / wbar %s"
          % (n, paired("skimbell" + n, "floor" + n, 0), paired("skimbell" + n, "imagefloor" + n, 0),
             paired("skimbell" + n, "wbar" + n, 0),
             paired("skimbell" + n, "wbar" + n, 1), paired("skimbell" + n, "wbar" + n, 3)))
print("aims (40 items): drawn within 1.4 x the floor; RSS at most 2/3 of wbar's")
EOF
