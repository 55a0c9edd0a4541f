#!/usr/bin/env bash
# Runs varl-in, varl-dd (with the influence surfaces) and varl-liv over the installed data templates
# (scripts/snapshot_outputs.sh) and forms the table of the figures the guides quote from those runs:
# each with the report it comes from and, where the guides give one, the hand value it is compared
# with and the difference. The table stands once in the guides, in docs/data-file.md between the
# two marker lines below; the other guides point to it.
#
#   bash scripts/template_figures.sh [--bin DIR] [--keep OUT]   prints the table
#   bash scripts/template_figures.sh --write                    writes it into docs/data-file.md
#   bash scripts/template_figures.sh --check                    exit 1 when the guide's table differs
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$root/build/bin"
keep=""
mode=print
doc="$root/docs/data-file.md"
begin_marker='<!-- template figures: bash scripts/template_figures.sh --write -->'
end_marker='<!-- end of the template figures -->'
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --write) mode=write; shift ;;
    --check) mode=check; shift ;;
    *) echo "template_figures: unknown option $1" >&2; exit 2 ;;
  esac
done
out="${keep:-$(mktemp -d)}"
[ -n "$keep" ] || trap 'rm -rf "$out"' EXIT
bash "$root/scripts/snapshot_outputs.sh" "$out" --bin "$bin" --programs "varl-in varl-dd varl-liv" \
  --only "template.001 template.003 template.004" >/dev/null

# template.003 once more with its pier arms' E (material 3, 3.0E5 MPa) ten times larger, to show
# that the arms act as rigid: a program folder of links to the programs beside the changed template.
stiff="$out/stiff-arms"
mkdir -p "$stiff/bin" "$stiff/example"
for f in "$bin"/*; do ln -sf "$f" "$stiff/bin/"; done
iconv -f GBK -t UTF-8 "$bin/../example/template.003" |
  awk '!done && $1 == "300000" && $4 == "0.0" { sub(/300000/, "3000000"); done = 1 } { print }' |
  iconv -f UTF-8 -t GBK >"$stiff/example/template.003"
bash "$root/scripts/snapshot_outputs.sh" "$stiff/out" --bin "$stiff/bin" --programs "varl-in varl-dd varl-liv" \
  --only template.003 >/dev/null

utf8() { iconv -f GBK -t UTF-8 "$1"; }

# The column `col` (1-based among the numbers after the element and end) of the end-force line of
# element `elem`, end `end` (I or J), in the first table of member forces of a stage report.
stage_force() {
  utf8 "$1" | awk -v e="$2" -v end="$3" -v c="$4" '
    /单元内力---由恒载引起/ { on = 1 }
    !on || done { next }
    $2 == "I" && $1 ~ /^[0-9]+$/ { cur = $1; if (end == "I" && cur == e) { print $(2 + c); done = 1 } ; next }
    $1 == "J" && cur == e && end == "J" { print $(1 + c); done = 1 }'
}
# Ry of support `s` in the first reaction table of a stage report.
stage_reaction() {
  utf8 "$1" | awk -v s="$2" '
    /支座反力---由恒载引起/ { on = 1 }
    on && !done && $1 == s && NF >= 8 && $3 ~ /^-?[0-9.]+$/ { print $4; done = 1 }'
}
# An extreme of component `name` (column `col` of the rows "MAX  name" and "MIN  name") at element
# `elem`, end I, under the live load `k` (1-based, in the order of the data) of the live-load
# report, as "value (MAX name)" or "value (MIN name)": the governing one, of the larger magnitude,
# or, with `row` MAX or MIN, that row's.
live_extreme() {
  utf8 "$1" | awk -v k="$2" -v e="$3" -v name="$4" -v c="$5" -v row="${6:-}" '
    /活载引起的内力/ { n++ }
    /单元ELEMENT:/ { on = (n == k && $2 == e && $4 == "I") }
    on && ($1 == "MAX" || $1 == "MIN") && $2 == name { v[$1] = $(2 + c) }
    END {
      if (!("MAX" in v) || !("MIN" in v)) exit 1
      m = (v["MAX"] < 0 ? -v["MAX"] : v["MAX"]) >= (v["MIN"] < 0 ? -v["MIN"] : v["MIN"]) ? "MAX" : "MIN"
      if (row != "") m = row
      printf "%.1f (%s %s)\n", v[m], m, name
    }'
}

t1="$out/template.001/RESULT"
t3="$out/template.003/RESULT"
t4="$out/template.004/RESULT"
t3s="$stiff/out/template.003/RESULT"
table="$out/figures.md"
# One row: template, report, figure, the chain's value (a number, or a number with the row it was
# taken from), the value it is compared with (empty: none) and the difference from it.
row() {
  local chain="$4" hand="$5" diff=""
  [ -n "$chain" ] || { echo "template_figures: no value for \"$3\" in $1 $2" >&2; exit 1; }
  case "$chain" in *" ("*) ;; *) chain="$(printf '%.1f' "$chain")" ;; esac
  if [ -n "$hand" ]; then
    diff="$(awk -v a="${chain%% *}" -v b="$hand" 'BEGIN { printf "%+.3f %%", 100 * (a - b) / (b < 0 ? -b : b) }')"
  fi
  printf '| %s | %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "$chain" "$hand" "$diff"
}
{
  echo "$begin_marker"
  echo "| template | report | figure | chain | compared with | difference |"
  echo "|---|---|---|---|---|---|"
  row template.001 dead001.out "midspan moment Mx, own weight (element 12, end I)" \
    "$(stage_force "$t1/dead001.out" 12 I 5)" "16214.7"
  row template.001 dead002.out "midspan moment Mx, with the deck finish (element 12, end I)" \
    "$(stage_force "$t1/dead002.out" 12 I 5)" "22966.8"
  row template.001 dead001.out "reaction Ry of bearing 1, stage 1" "$(stage_reaction "$t1/dead001.out" 1)" ""
  row template.001 "dead002.out − dead001.out" "reaction Ry of bearing 1, the deck finish's part" \
    "$(awk -v a="$(stage_reaction "$t1/dead002.out" 1)" -v b="$(stage_reaction "$t1/dead001.out" 1)" \
      'BEGIN { printf "%.2f", a - b }')" "951.0"
  row template.001 varl-liv.out "live midspan moment Mx (element 12, end I)" \
    "$(live_extreme "$t1/varl-liv.out" 1 12 Mx 1)" "7566.7"
  row template.001 varl-liv.out "live bearing torsion Mz (element 2, end I)" \
    "$(live_extreme "$t1/varl-liv.out" 1 2 Mz 6)" "2643.2"
  row template.003 dead002.out "pier moment Mx of the balanced cantilever, stage 2 (element 14, end J)" \
    "$(stage_force "$t3/dead002.out" 14 J 5)" "-30263"
  row template.003 dead014.out "pier-top moment Mx, service stage (element 50, end I)" \
    "$(stage_force "$t3/dead014.out" 50 I 5)" ""
  row template.003 varl-liv.out "live pier-top moment Mx (element 50, end I)" \
    "$(live_extreme "$t3/varl-liv.out" 1 50 Mx 1)" ""
  row "template.003, arms' E × 10" dead014.out "pier-top moment Mx, service stage (element 50, end I)" \
    "$(stage_force "$t3s/dead014.out" 50 I 5)" "$(printf '%.1f' "$(stage_force "$t3/dead014.out" 50 I 5)")"
  row "template.003, arms' E × 10" varl-liv.out "live pier-top moment Mx (element 50, end I)" \
    "$(live_extreme "$t3s/varl-liv.out" 1 50 Mx 1)" "$(live_extreme "$t3/varl-liv.out" 1 50 Mx 1 | cut -d' ' -f1)"
  row template.003 varl-liv.out "live main-span moment Mx (element 25, end I)" \
    "$(live_extreme "$t3/varl-liv.out" 1 25 Mx 1)" ""
  row template.004 varl-liv.out "live abutment torsion Mz, lanes (element 1, end I)" \
    "$(live_extreme "$t4/varl-liv.out" 1 1 Mz 6)" ""
  row template.004 varl-liv.out "live main-span moment Mx, special vehicle (element 24, end I)" \
    "$(live_extreme "$t4/varl-liv.out" 2 24 Mx 1)" ""
  row template.004 varl-liv.out "live pier moment Mx, special vehicle (element 15, end I)" \
    "$(live_extreme "$t4/varl-liv.out" 2 15 Mx 1)" ""
  row template.004 varl-liv.out "live pier moment Mx, special vehicle, sagging (element 15, end I)" \
    "$(live_extreme "$t4/varl-liv.out" 2 15 Mx 1 MAX)" ""
  echo "$end_marker"
} >"$table"

block() {
  local what="$1"
  shift
  bash "$root/scripts/marked_block.sh" "$what" "$doc" "$begin_marker" "$end_marker" "$@"
}
case "$mode" in
  print) cat "$table" ;;
  write)
    block write "$table"
    echo "template_figures: the table of $doc written" ;;
  check)
    if ! diff <(block show) "$table" >&2; then
      echo "template_figures: the figures of $doc (<) differ from the run's (>):" \
        "run bash scripts/template_figures.sh --write and read the sentences that quote them" >&2
      exit 1
    fi ;;
esac
[ -z "$keep" ] || echo "outputs kept in $out"
