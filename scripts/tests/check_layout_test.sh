#!/usr/bin/env bash
# check_layout.sh on small fixture trees: each case writes one file into a tree that otherwise
# keeps every rule, and expects the script to pass or to fail naming that file.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$here/../check_layout.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A tree that keeps the rules: programs including the shared libraries and the skeleton, a codec
# header that owns its file's chain name, a test using a name as it likes, a comment naming a file.
base_tree() {
  local t="$1"
  mkdir -p "$t/analysis/input" "$t/analysis/static/tests" "$t/analysis/files" "$t/analysis/program" \
           "$t/analysis/mechanics" "$t/frontend/app"
  printf '#include "analysis/files/model_file.h"\n#include "analysis/program/report.h"\n' >"$t/analysis/input/driver.cpp"
  printf '// reads ModelFile ("\\temp\\1-2.001")\nauto p = ctx.file(files::kModelFileName);\n' >"$t/analysis/static/driver.cpp"
  printf 'inline constexpr std::string_view kModelFileName = "\\\\temp\\\\1-2.001";\n' >"$t/analysis/files/model_file.h"
  printf 'inline constexpr std::string_view kInputCheckReportName = "\\\\result\\\\input.chk";\n' >"$t/analysis/program/report.h"
  printf 'auto p = c.file("\\\\temp\\\\1-2.001");\n#include "analysis/testing/support.h"\n' >"$t/analysis/static/tests/t.cpp"
  printf '#include "analysis/mechanics/limits.h"\n' >"$t/analysis/mechanics/box.cpp"
  printf '#include "frontend/platform/view.h"\n' >"$t/frontend/app/main.cpp"
}

# name | file written | its text (printf format) | expected exit status
cases=(
  'clean tree|||0'
  'driver includes another program|analysis/static/stage.cpp|#include "analysis/input/driver.h"\n|1'
  'test includes another program|analysis/static/tests/u.cpp|#include "analysis/input/tests/input_fixture.h"\n|1'
  'front end includes an analysis program|frontend/app/doc.cpp|#include "analysis/static/driver.h"\n|1'
  'future program includes varl-dd|analysis/live/driver.cpp|#include "analysis/static/stage_loop.h"\n|1'
  'test-support library includes a program|analysis/testing/support.cpp|#include "analysis/input/run_state.h"\n|1'
  'shared library includes a program|analysis/mechanics/creep.cpp|#include "analysis/static/static_model.h"\n|1'
  'chain name in a driver|analysis/static/loop.cpp|auto p = ctx.file("\\\\temp\\\\sta-forc.31");\n|1'
  'report name in upper case|analysis/input/report.cpp|auto p = ctx.file("\\\\RESULT\\\\INPUT.CHK");\n|1'
  'chain name in a source of the codecs|analysis/files/model_file.cpp|const char* n = "\\\\temp\\\\1-2.001";\n|1'
)

for c in "${cases[@]}"; do
  IFS='|' read -r name file text want <<<"$c"
  t="$work/${name// /_}"
  base_tree "$t"
  if [ -n "$file" ]; then
    mkdir -p "$t/$(dirname "$file")"
    printf "$text" >"$t/$file"
  fi
  out="$(bash "$check" "$t" 2>&1)"
  got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name: exit $got, expected $want"; echo "$out"; failures=$((failures + 1))
  elif [ "$want" = 1 ] && ! grep -q "^$file:" <<<"$out"; then
    echo "FAIL: $name: the offence in $file is not named"; echo "$out"; failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] && echo "check_layout fixtures: all cases as expected"
exit $((failures > 0))
