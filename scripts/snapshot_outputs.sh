#!/usr/bin/env bash
# Runs the built chain (varl-in, then varl-dd with the influence surfaces) over the data templates,
# the example projects and, with --large, the largest model of bench/, and keeps every file the
# runs leave in TEMP, RESULT and GRAPH under OUT/<model>/. Two snapshots of two builds compare with
# `diff -r OUT1 OUT2`: a change that must not alter any output shows no difference (the report
# lines naming the project folder or the elapsed time are the same because the project folder is
# the same path each time and the times are masked).
#
#   bash scripts/snapshot_outputs.sh OUT [--bin DIR] [--large] [--programs "varl-in varl-dd"]
#                                        [--only "template.001 template.004"]
# --only keeps the models of those file names alone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?usage: snapshot_outputs.sh OUT [--bin DIR] [--large] [--programs LIST] [--only NAMES]}"
shift
bin="$root/build/bin"
large=0
programs="varl-in varl-dd"
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --large) large=1; shift ;;
    --programs) programs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) echo "snapshot_outputs: unknown option $1" >&2; exit 2 ;;
  esac
done
bin="$(cd "$bin" && pwd)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

models=()
# The templates installed beside the program folder of the build being run.
for t in "$bin"/../example/template.00?; do models+=("$t"); done
for d in "$root"/examples/*/DATA/*.dat; do models+=("$d"); done
if [ "$large" = 1 ]; then
  large_model="$root/build/bench/largest_model.dat"
  [ -f "$large_model" ] || cmake --build "$root/build" --target bench_varl_dd >/dev/null
  models+=("$large_model")
fi

# One fixed project path for every snapshot, so that report lines naming it compare equal; runs of
# the script wait for each other on a lock beside it.
project="${TMPDIR:-/tmp}/varl-snapshot-project"
exec 9>"$project.lock"
flock 9
answers="$(mktemp)"
trap 'rm -f "$answers"' EXIT
echo "influence = yes" >"$answers"

for model in "${models[@]}"; do
  name="$(basename "$model")"
  if [ -n "$only" ] && [[ " $only " != *" $name "* ]]; then continue; fi
  rm -rf "$project"
  mkdir -p "$project"/{DATA,TEMP,RESULT,GRAPH}
  cp "$model" "$project/DATA/model.dat"
  printf '%s\n%s\n%s\n0\n0\n0\n0\n0\n' "$bin" "$project" "$project/DATA/model.dat" >"$project/path.pth"
  log="$out/$name.log"
  : >"$log"
  for p in $programs; do
    status=0
    (cd "$project" && VARL_HEADLESS=1 VARL_ANSWERS="$answers" "$bin/$p") >>"$log" 2>&1 || status=$?
    echo "exit $p $status" >>"$log"
  done
  rm -rf "${out:?}/$name"
  mkdir -p "$out/$name"
  for f in TEMP RESULT GRAPH; do cp -r "$project/$f" "$out/$name/"; done
  # Without line 1, the program folder of the build that ran.
  tail -n +2 "$project/path.pth" >"$out/$name/path.pth"
  # Elapsed and clock times in the logs and reports are not outputs of the model.
  sed -i -E -e 's/[0-9]+(\.[0-9]+)? *(s|秒)\b/<time>/g' -e 's/[0-9]+:[0-9]{2}:[0-9]{2}/<time>/g' "$log"
done
rm -rf "$project"
echo "snapshot_outputs: $(ls "$out" | grep -vc '\.log$') models into $out"
