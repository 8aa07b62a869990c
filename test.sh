#!/usr/bin/env bash
# Builds everything and runs every test: unit, desktop (headless, in-process) and e2e (Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh test
bash tools/build.sh
# An end-to-end test that meets a busy X server once gets one more try; a real fault fails both.
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300 --repeat until-pass:2
