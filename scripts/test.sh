#!/usr/bin/env bash
# One command: installs what is needed, builds, and runs every test (the fuzz run first, so that
# ctest's summary closes the output).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
if [ -x "$root/scripts/fuzz.sh" ]; then
  bash "$root/scripts/fuzz.sh"
fi
cd "$root/build"
ctest --output-on-failure -j "$(nproc)"
