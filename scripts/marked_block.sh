#!/usr/bin/env bash
# The block of a guide between two marker lines (the marker lines included), which a script writes
# from a run: the guides' figures of the templates and of the benchmarks stand in such blocks.
#
#   bash scripts/marked_block.sh show  DOC BEGIN END         prints the block (nothing when absent)
#   bash scripts/marked_block.sh write DOC BEGIN END FILE    replaces it by FILE (which holds both markers)
set -euo pipefail
what="$1" doc="$2" begin="$3" end="$4"
case "$what" in
  show) awk -v b="$begin" -v e="$end" '$0 == b { on = 1 } on { print } $0 == e { on = 0 }' "$doc" ;;
  write)
    if ! grep -qxF "$begin" "$doc" || ! grep -qxF "$end" "$doc"; then
      echo "$doc has no marker lines \"$begin\" and \"$end\"" >&2
      exit 1
    fi
    awk -v b="$begin" -v e="$end" -v t="$5" '
      $0 == b { while ((getline l < t) > 0) print l; skip = 1; next }
      skip && $0 == e { skip = 0; next }
      !skip { print }' "$doc" >"$doc.tmp"
    mv "$doc.tmp" "$doc" ;;
  *) echo "marked_block: show or write, not $what" >&2; exit 2 ;;
esac
