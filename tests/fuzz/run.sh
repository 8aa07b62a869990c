#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each one: first once over its
# regression cases, then fuzzing for SECONDS (default 20) from its seeds and what earlier runs
# found (build-fuzz/corpus/<target>). A crash, a leak, a sanitizer report or a failed check
# fails the run and leaves the input that caused it in build-fuzz/crashes/.
# Usage: tests/fuzz/run.sh [SECONDS [TARGET...]]
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/../.."
seconds=${1:-20}
shift || true
all=(fuzz_button_file fuzz_profile fuzz_extract_icon fuzz_help_file fuzz_command_line fuzz_uri_list fuzz_socket_table fuzz_file_names fuzz_desktop_entry fuzz_fon_file fuzz_png fuzz_icon_theme fuzz_mime_globs fuzz_mime_magic fuzz_x_reply)
targets=("${@:-${all[@]}}")

if [ ! -f build-fuzz/build.ninja ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKIMBELL_FUZZ=ON \
    "${launcher[@]}" >/dev/null
fi
ninja -C build-fuzz fuzz >/dev/null

# Everything the targets write (their desktop, its files) stays in a folder of this run, in
# memory where the machine has room for it there: the targets sync every file they save.
base=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
work=$(mktemp -d "$base/skimbell-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work" WIN16_TEST_NO_HOST_EXIT=1 XDG_RUNTIME_DIR="$work"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
build-fuzz/fuzz/fuzz_make_seeds "$work/seeds"
mkdir -p "$work/seeds/fuzz_help_file"
cp resources/SKIMBELL.HLP "$work/seeds/fuzz_help_file/"
# The platform's own faces, where fonts-wine is installed, beside the made font file.
for f in sserife smalle vgasys vgafix; do
  [ -f /usr/share/wine/fonts/$f.fon ] && cp /usr/share/wine/fonts/$f.fon "$work/seeds/fuzz_fon_file/"
done
mkdir -p build-fuzz/crashes

status=0
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  seeds=()
  for d in tests/fuzz/corpus/$t "$work/seeds/$t"; do [ -d "$d" ] && seeds+=("$d"); done
  regressions=(tests/fuzz/regressions/$t/*)
  if [ "$t" = fuzz_extract_icon ]; then regressions+=("$work/seeds/regressions"/*); fi
  # Given files, a target runs each once; given none, it would fuzz without end.
  if [ ${#regressions[@]} -gt 0 ] && ! build-fuzz/fuzz/$t "${regressions[@]}" >"$work/$t.regressions.log" 2>&1; then
    echo "$t: a regression case fails:"; tail -40 "$work/$t.regressions.log"; status=1; continue
  fi
  if build-fuzz/fuzz/$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix=build-fuzz/crashes/$t- "$corpus" "${seeds[@]}" >"$work/$t.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    echo "$t: ${#regressions[@]} regression cases, $runs runs in ${seconds} s, $(ls "$corpus" | wc -l) inputs in its corpus"
  else
    echo "$t: FAILED"; grep -v '^#' "$work/$t.log" | tail -60; status=1
  fi
done
exit $status
