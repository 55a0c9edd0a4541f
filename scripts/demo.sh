#!/usr/bin/env bash
# One command: installs what is needed, builds, makes a demo project from an example data file and
# runs the analysis chain over it headless, then lists what the programs wrote.
#
# The project is build/demo-project (made anew each time). A question a program asks is answered
# from the file named by VARL_ANSWERS, or from examples/demo.answers when that variable is unset.
# Then (unless DEMO_DATA names a data file of its own) each example project with an answer file,
# examples/<name>/answers, runs the same way in build/demo-<name>.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

bin="$root/build/bin"

# The data file: an installed data template (the continuous rigid frame) unless DEMO_DATA names another.
example="${DEMO_DATA:-$root/build/example/template.003}"
if [ ! -f "$example" ]; then
    echo "demo: the data file $example does not exist." >&2
    exit 1
fi

export VARL_HEADLESS=1
chain=(varl-in varl-dd varl-liv varl-mod varl-et varl-cmb VARL-HK varl-rk varl-ps varl-sf varl-df varl-ef varl-pf)
# The programs whose files a program reads, from the chain's table (analysis/program/chain.cpp)
# through varl-chain-order: a program is skipped when one of them did not run to its end.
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
# Programs that run only when the data ask for them: the modal analysis (varl-mod), the
# reinforcement estimate (varl-ps, varl-pf) and the section checks (VARL-HK, varl-rk) stop with
# exit code 1 and this line when they do not.
declare -A not_asked=(
    [varl-mod]="当前题目没要求计算自振特性和地震响应"
    [varl-ps]="本计算题目没有要求进行钢筋估算" [varl-pf]="本计算题目没有要求进行钢筋估算"
    [VARL-HK]="还没有读入数据或本题目没要求作截面验算" [varl-rk]="还没有读入数据或本题目没要求作截面验算"
)
output="$(mktemp)"
trap 'rm -f "$output"' EXIT

# The files a project's programs wrote.
list_written() {
    local project="$1"
    echo "demo: files written (bytes, name):"
    for folder in TEMP RESULT GRAPH; do
        echo "  $folder/"
        (cd "$project/$folder" && find . -type f -printf '    %10s  %P\n' | sort -k2)
    done
}

# Makes the project $1 from the data file $2 as the front end makes a new one (its folders, the
# project file, the data-file list, path.pth and DATA/<name>.dat from the data template of the
# continuous rigid frame; another data file is then added to the project and made the current
# one) and runs the chain over it, each question answered from the file $3.
#
# VARL-HK and varl-rk check the same sections by the highway and the railway code and write the
# same report: the checker of the code the combinations are formed by runs (the railway code when
# the answers choose it for varl-cmb), the other is left out. A program whose inputs come from a
# program that did not run to its end is skipped; after one the data asked nothing of, the program
# runs and, when it ends with exit code 1, is taken as not asked for either (varl-cmb needs no
# seismic response when the data have no earthquake data, varl-et does).
run_project() {
    local project="$1" data_file="$2" answers="$3"
    rm -rf "$project"
    "$bin/varlw-proj" new --type 3 "$(dirname "$project")" "$(basename "$project")" >/dev/null
    local data="$project/DATA/$(basename "$project").dat"
    if ! cmp -s "$data_file" "$data"; then
        data="$project/DATA/$(basename "$data_file" .dat).dat"
        cp "$data_file" "$data"
        "$bin/varlw-proj" add "$project" "$data" >/dev/null
    fi
    local other=varl-rk why="the combinations are formed by the highway code, checked by VARL-HK (varl-rk checks by the railway code)"
    if [ -f "$answers" ] && grep -q '^combine.code *= *铁路' "$answers"; then
        other=VARL-HK why="the combinations are formed by the railway code, checked by varl-rk (VARL-HK checks by the highway code)"
    fi
    echo "demo: project $project, data file $(basename "$data_file")"
    local completed=" " unasked=" " program status missing n blocked
    for program in "${chain[@]}"; do
        if [ ! -x "$bin/$program" ]; then
            echo "demo: $bin/$program is missing: the build did not make it" >&2
            exit 1
        fi
        if [ "$program" = "$other" ]; then
            echo "demo: $program skipped: $why"
            continue
        fi
        missing=""
        blocked=""
        for n in ${needs[$program]:-}; do
            if [[ "$unasked" == *" $n "* ]]; then
                blocked+=" $n"
            elif [[ "$completed" != *" $n "* ]]; then
                missing+=" $n"
            fi
        done
        if [ -n "$missing" ]; then
            echo "demo: $program skipped: its inputs come from$missing, which has not run to its end"
            continue
        fi
        echo "demo: running $program"
        status=0
        (cd "$project" && VARL_ANSWERS="$answers" "$bin/$program") > >(tee "$output") 2>&1 || status=$?
        wait
        if [ "$status" -eq 1 ] && [ -n "${not_asked[$program]:-}" ] && grep -qF "${not_asked[$program]}" "$output"; then
            echo "demo: $program skipped: the data asks for no such run"
            unasked+="$program "
            continue
        elif [ "$status" -eq 1 ] && [ -n "$blocked" ]; then
            echo "demo: $program skipped: the data asked for no run of$blocked, whose files it reads"
            unasked+="$program "
            continue
        elif [ "$status" -ne 0 ]; then
            echo "demo: $program stopped with exit code $status"
            list_written "$project"
            exit "$status"
        fi
        completed+="$program "
    done
    list_written "$project"
}

# The demo project, answered from VARL_ANSWERS or examples/demo.answers.
answers="${VARL_ANSWERS:-$root/examples/demo.answers}"
[ -f "$answers" ] || answers=""
run_project "$root/build/demo-project" "$example" "$answers"

# Then every example project with an answer file (examples/<name>/answers), each into
# build/demo-<name>: the modes the template does not ask for (the reinforcement estimate, the
# railway combination and check, the earlier highway code with torsion).
if [ -z "${DEMO_DATA:-}" ]; then
    for folder in "$root"/examples/*/; do
        [ -f "$folder/answers" ] || continue
        for data_file in "$folder"DATA/*.dat; do
            [ -f "$data_file" ] || continue
            run_project "$root/build/demo-$(basename "$folder")" "$data_file" "$folder/answers"
        done
    done
fi
