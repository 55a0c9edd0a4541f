#!/usr/bin/env bash
# Runs varl-in, varl-dd (with the influence surfaces) and varl-liv over the installed data templates
# (scripts/snapshot_outputs.sh) and prints the figures the guides quote from those runs, each with
# the report it comes from and, where the guides give one, the hand value it is compared with
# (docs/data-file.md, "A worked example"). After a change that moves them, the guides' sentences
# are updated from this list.
#
#   bash scripts/template_figures.sh [--bin DIR] [--keep OUT]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$root/build/bin"
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "template_figures: unknown option $1" >&2; exit 2 ;;
  esac
done
out="${keep:-$(mktemp -d)}"
[ -n "$keep" ] || trap 'rm -rf "$out"' EXIT
bash "$root/scripts/snapshot_outputs.sh" "$out" --bin "$bin" --programs "varl-in varl-dd varl-liv" \
  --only "template.001 template.004" >/dev/null

utf8() { iconv -f GBK -t UTF-8 "$1"; }

# The column `col` (1-based among the numbers after the element and end) of the end-force line of
# element `elem`, end I, in the first table of member forces of a stage report.
stage_force() {
  utf8 "$1" | awk -v e="$2" -v c="$3" '
    /单元内力---由恒载引起/ { on = 1 }
    on && !done && $1 == e && $2 == "I" { print $(2 + c); done = 1 }'
}
# Ry of support `s` in the first reaction table of a stage report.
stage_reaction() {
  utf8 "$1" | awk -v s="$2" '
    /支座反力---由恒载引起/ { on = 1 }
    on && !done && $1 == s && NF >= 8 && $3 ~ /^-?[0-9.]+$/ { print $4; done = 1 }'
}
# Value `col` of the row `label` under the live-load heading of element `elem`, end I.
live_value() {
  utf8 "$1" | awk -v e="$2" -v l="$3" -v c="$4" '
    /单元ELEMENT:/ { on = ($2 == e && $4 == "I") }
    on && !done && index($0, l) == 1 { split(substr($0, 10), v, " "); print v[c]; done = 1 }'
}

t1="$out/template.001"
t4="$out/template.004"
row() { printf '%-13s %-12s %-58s %12s   %s\n' "$@"; }
row "template" "report" "figure" "value" "hand value (docs/data-file.md)"
row template.001 dead001.out "midspan moment Mx, own weight (element 12, end I)" \
  "$(stage_force "$t1/RESULT/dead001.out" 12 5)" "16214.7"
row template.001 dead002.out "midspan moment Mx, with the deck finish" \
  "$(stage_force "$t1/RESULT/dead002.out" 12 5)" "16214.7 + 6752.1"
row template.001 dead001.out "reaction Ry of bearing 1, stage 1" "$(stage_reaction "$t1/RESULT/dead001.out" 1)" ""
row template.001 dead002.out "reaction Ry of bearing 1, stage 2" "$(stage_reaction "$t1/RESULT/dead002.out" 1)" \
  "stage 1 + 951.0"
row template.001 varl-liv.out "live midspan moment, MAX Mx (element 12, end I)" \
  "$(live_value "$t1/RESULT/varl-liv.out" 12 " MAX  Mx" 1)" "7566.7"
row template.001 varl-liv.out "live bearing torsion, MAX Mz (element 2, end I)" \
  "$(live_value "$t1/RESULT/varl-liv.out" 2 " MAX  Mz" 6)" "2643.2"
row template.004 varl-liv.out "live abutment torsion, MAX Mz (element 1, end I)" \
  "$(live_value "$t4/RESULT/varl-liv.out" 1 " MAX  Mz" 6)" ""
[ -z "$keep" ] || echo "outputs kept in $out"
