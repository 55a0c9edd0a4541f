#!/usr/bin/env bash
# The layout rules of the source tree. Prints every offence and fails when there is one:
#  1. the shared libraries (engineering routines, codecs, finite elements, the bridge model)
#     include no program's header nor the module shell;
#  2. no program's folder (its library, drivers and tests) includes another program's headers,
#     and the test-support library (analysis/testing) includes none: what two programs share goes
#     down into mechanics, fem, files, the program skeleton or the test-support library;
#  3. no chain file name as a string literal ("\\temp\\1-2.001", "\\result\\input.chk") in code
#     other than the headers that own the names: the codec headers (analysis/files, the element
#     files of analysis/fem) and the program skeleton's report header. Tests are exempt.
#
#   bash scripts/check_layout.sh [ROOT]    (ROOT: the tree to check; the source tree by default)
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root" || exit 2
status=0

# The program folders, one per subsystem (one the checked tree lacks, as in the checker's fixture
# trees, is skipped).
programs=(analysis/input analysis/static analysis/live analysis/dynamics analysis/combination analysis/checks
          analysis/diagrams frontend/app)

# 1. Shared libraries.
shared=()
for f in analysis/mechanics analysis/files analysis/fem analysis/model; do [ -d "$f" ] && shared+=("$f"); done
if [ ${#shared[@]} -gt 0 ] &&
   grep -rnE '#include "analysis/(input|shell|program|static|live|dynamics|combination|checks|diagrams)/' "${shared[@]}"; then
  echo "check_layout: a shared library includes a program's header (listed above)" >&2
  status=1
fi

# 2. Program to program, and the test-support library to any program.
for own in "${programs[@]}" analysis/testing; do
  [ -d "$own" ] || continue
  others=()
  for p in "${programs[@]}"; do [ "$p" != "$own" ] && others+=("$p"); done
  pattern="#include \"($(IFS='|'; echo "${others[*]}"))/"
  if grep -rnE "$pattern" "$own"; then
    echo "check_layout: $own includes another program's header (listed above)" >&2
    status=1
  fi
done

# 3. Chain file names outside the headers that own them.
code=()
for f in analysis common frontend tools bench fuzz; do [ -d "$f" ] && code+=("$f"); done
if [ ${#code[@]} -gt 0 ]; then
  found=$(grep -rniE --include='*.cpp' --include='*.h' --include='*.cc' '"[^"]*\\\\(temp|result|graph|data)\\\\' \
            "${code[@]}" |
          grep -vE '^[^:]*/tests/|^analysis/testing/|^analysis/files/[^/:]*\.h:|^analysis/fem/element_files\.h:|^analysis/program/report\.h:')
  if [ -n "$found" ]; then
    echo "$found"
    echo "check_layout: a chain file name is written outside the codec headers (listed above); use the header's constant" >&2
    status=1
  fi
fi
exit $status
