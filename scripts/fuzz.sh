#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address, undefined-behaviour and float-cast-overflow
# sanitizers, through the build's VARL_SANITIZE option) into build-fuzz/ and runs each for a while on its seed corpus. Exits non-zero on a crash, a leak or a
# sanitizer report. FUZZ_SECONDS overrides the 30 seconds per target.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-30}"
flags="-fsanitize=fuzzer-no-link"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DVARL_FUZZ=ON -DVARL_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARL_SANITIZE="address;undefined;float-cast-overflow" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null

status=0
for target in fuzz_input_reading fuzz_record_files fuzz_file_codecs fuzz_graph_file fuzz_static_model fuzz_live_lines fuzz_stroke_font fuzz_project_files fuzz_project_start; do
  # A target that does not build is reported and the others still run.
  if ! cmake --build "$build" --target "$target"; then
    echo "$target: does not build" >&2
    status=1
    continue
  fi
  corpus_seed="$root/fuzz/corpus/${target#fuzz_}"
  work="$build/fuzz/corpus-${target#fuzz_}"
  artifacts="$build/fuzz/artifacts-${target#fuzz_}/"
  mkdir -p "$work" "$artifacts"
  echo "fuzzing $target for ${seconds}s (findings in $artifacts)"
  # New inputs go to the work corpus; the seed corpus in the repository stays as written.
  log="$build/fuzz/$target.log"
  # Headless: the targets never load the desktop window (Qt).
  if VARL_HEADLESS=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
      "$build/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$artifacts" \
      "$work" "$corpus_seed" >"$log" 2>&1; then
    echo "$target: $(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)"
  else
    tail -n 60 "$log" >&2
    echo "$target: crash, leak or sanitizer report; see $artifacts and $log" >&2
    status=1
  fi
done
exit $status
