#!/usr/bin/env bash
# The shared libraries (engineering routines, file codecs) must not include a program's headers or
# the module shell: prints every offending include and fails when there is one.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 2
folders=()
for f in analysis/mechanics analysis/files analysis/fem analysis/model; do [ -d "$f" ] && folders+=("$f"); done
if grep -rnE '#include "analysis/(input|shell|static|live|dynamics|combination|checks|diagrams)/' "${folders[@]}"; then
  echo "check_layout: a shared library includes a program's header (listed above)" >&2
  exit 1
fi
