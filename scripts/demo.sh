#!/usr/bin/env bash
# One command: installs what is needed, builds, makes a demo project from an example data file and
# runs the analysis chain over it headless, then lists what the programs wrote.
#
# The project is build/demo-project (made anew each time). A question a program asks is answered
# from the file named by VARL_ANSWERS, or from examples/demo.answers when that variable is unset.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

bin="$root/build/bin"
project="$root/build/demo-project"

# The data file: an installed data template (the continuous rigid frame) unless DEMO_DATA names another.
example="${DEMO_DATA:-$root/build/example/template.003}"
if [ ! -f "$example" ]; then
    echo "demo: the data file $example does not exist." >&2
    exit 1
fi

# The project is made as the front end makes a new one: its folders, the project file, the data-file
# list, path.pth and DATA/demo-project.dat from the data template of the continuous rigid frame.
# Another data file (DEMO_DATA) is then added to the project and made the current one.
rm -rf "$project"
"$bin/varlw-proj" new --type 3 "$(dirname "$project")" "$(basename "$project")" >/dev/null
data="$project/DATA/demo-project.dat"
if ! cmp -s "$example" "$data"; then
    data="$project/DATA/$(basename "$example").dat"
    cp "$example" "$data"
    "$bin/varlw-proj" add "$project" "$data" >/dev/null
fi

if [ -z "${VARL_ANSWERS:-}" ] && [ -f "$root/examples/demo.answers" ]; then
    export VARL_ANSWERS="$root/examples/demo.answers"
fi
export VARL_HEADLESS=1

list_written() {
    echo "demo: files written (bytes, name):"
    for folder in TEMP RESULT GRAPH; do
        echo "  $folder/"
        (cd "$project/$folder" && find . -type f -printf '    %10s  %P\n' | sort -k2)
    done
}

echo "demo: project $project, data file $(basename "$example")"
chain=(varl-in varl-dd varl-liv varl-mod varl-et varl-cmb VARL-HK varl-rk varl-ps varl-sf varl-df varl-ef varl-pf)
# The programs whose files a program reads, where a later program of the chain may be built before
# an earlier one: it is skipped while one of them has not run to its end. A program that ends with
# exit code 3 is built only in part (it says what is not yet built): the chain goes on without it.
# They come from the chain's table (analysis/program/chain.cpp) through varl-chain-order.
declare -A needs=()
while read -r program upstream; do
    needs[$program]="$upstream"
done < <("$bin/varl-chain-order")
# The run order above must put every program after those it reads from.
declare -A place=()
for k in "${!chain[@]}"; do place[${chain[$k]}]=$k; done
for program in "${!needs[@]}"; do
    for n in ${needs[$program]}; do
        if [ -z "${place[$program]:-}" ] || [ -z "${place[$n]:-}" ] || [ "${place[$n]}" -ge "${place[$program]}" ]; then
            echo "demo: the run order does not put $n before $program, as the chain's table asks" >&2
            exit 1
        fi
    done
done
# Programs that run only when the data asks for them: the reinforcement estimate (varl-ps, varl-pf)
# and the section checks (VARL-HK, varl-rk) stop with exit code 1 and this line when it does not.
declare -A not_asked=(
    [varl-ps]="本计算题目没有要求进行钢筋估算" [varl-pf]="本计算题目没有要求进行钢筋估算"
    [VARL-HK]="还没有读入数据或本题目没要求作截面验算" [varl-rk]="还没有读入数据或本题目没要求作截面验算"
)
# VARL-HK and varl-rk check the same sections by the highway and the railway code and write the
# same report: the example's combinations are formed by the highway code, so the railway checker,
# whose run would replace VARL-HK's report with checks of highway combinations, is left out.
declare -A other_code=(
    [varl-rk]="the example is a highway bridge, checked by VARL-HK (varl-rk checks by the railway code)"
)
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
completed=" "
ran=0
for program in "${chain[@]}"; do
    [ -x "$bin/$program" ] || continue
    if [ -n "${other_code[$program]:-}" ]; then
        echo "demo: $program skipped: ${other_code[$program]}"
        continue
    fi
    missing=""
    for n in ${needs[$program]:-}; do [[ "$completed" == *" $n "* ]] || missing+=" $n"; done
    if [ -n "$missing" ]; then
        echo "demo: $program skipped: its inputs come from$missing, which has not run to its end"
        continue
    fi
    echo "demo: running $program"
    status=0
    (cd "$project" && "$bin/$program") > >(tee "$output") 2>&1 || status=$?
    wait
    if [ "$status" -eq 1 ] && [ -n "${not_asked[$program]:-}" ] && grep -qF "${not_asked[$program]}" "$output"; then
        echo "demo: $program skipped: the data asks for no such run"
        continue
    elif [ "$status" -eq 3 ]; then
        echo "demo: $program is not complete yet (exit code 3); the chain goes on without it"
        continue
    elif [ "$status" -ne 0 ]; then
        echo "demo: $program stopped with exit code $status"
        list_written
        exit "$status"
    fi
    completed+="$program "
    ran=$((ran + 1))
done
if [ "$ran" -eq 0 ]; then
    echo "demo: no analysis program has been built yet (looked in $bin)."
fi
list_written
