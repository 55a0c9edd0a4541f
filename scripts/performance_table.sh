#!/usr/bin/env bash
# Builds and runs bench_chain once, pinned to one core, and prints the table of its figures that
# docs/performance.md holds between its two marker lines ("Current figures"); with --write it puts
# the table into docs/performance.md in place of the one there. The machine should be quiet: the
# table states the load average at the run's start and end.
#
#   bash scripts/performance_table.sh [--write] [--core N] [--build DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
core=7
mode=print
doc="$root/docs/performance.md"
while [ $# -gt 0 ]; do
  case "$1" in
    --write) mode=write; shift ;;
    --core) core="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "performance_table: unknown option $1" >&2; exit 2 ;;
  esac
done
begin_marker='<!-- bench_chain table: bash scripts/performance_table.sh --write -->'
end_marker='<!-- end of the bench_chain table -->'

cmake --build "$build" --target bench_chain >&2
run="$(mktemp)"
trap 'rm -f "$run"' EXIT
taskset -c "$core" "$build/bench/bench_chain" | tee /dev/stderr >"$run"
bash "$root/scripts/marked_block.sh" show "$run" "$begin_marker" "$end_marker" >"$run.table"
if [ ! -s "$run.table" ]; then
  echo "performance_table: bench_chain printed no table (did a chain fail?)" >&2
  exit 1
fi
# The table names the commit and the day it was measured on, so that a figure is never read as the
# tree's when the tree has moved on ("+ changes": measured on a work tree with uncommitted changes).
commit="$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then commit="$commit + changes"; fi
sed -i "s/^One run of \`bench_chain\`,/One run of \`bench_chain\` on commit $commit ($(date -u +%Y-%m-%d)),/" "$run.table"
if [ "$mode" = print ]; then
  cat "$run.table"
else
  bash "$root/scripts/marked_block.sh" write "$doc" "$begin_marker" "$end_marker" "$run.table"
  echo "performance_table: the table of $doc written" >&2
fi
rm -f "$run.table"
