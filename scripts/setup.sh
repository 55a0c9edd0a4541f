#!/usr/bin/env bash
# Installs every Debian package that the build, the demo and the tests need. Safe to run again.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsuitesparse-dev libopenblas0-serial libopenblas-serial-dev
  libssl-dev
  clang libclang-rt-14-dev
  gfortran
  python3 python3-numpy python3-scipy
  calculix-ccx
  python3-ezdxf python3-matplotlib librecad
  qt6-base-dev libxcb-xkb-dev tango-icon-theme
  fonts-arphic-gbsn00lp fonts-arphic-gkai00mp fonts-liberation2
  fonts-hack fonts-wqy-microhei qt6-translations-l10n
  libfreetype-dev libfontconfig-dev hershey-fonts-data
  xvfb xauth openbox x11-utils libxcb-xtest0-dev xdotool
  poppler-utils
  strace
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # OpenBLAS serves varl-mod's dense products (linked as libopenblas through pkg-config) and the
  # benchmark's dgemm bound. Its packages make themselves the system's BLAS and LAPACK, for running
  # (.so.3) and for linking (.so); the reference ones stay, as CHOLMOD, numpy and scipy were set up
  # and measured with them.
  if [[ " ${missing[*]} " == *" libopenblas"* ]]; then
    arch="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"
    for lib in blas lapack; do
      for so in so.3 so; do
        ref="/usr/lib/$arch/$lib/lib$lib.$so"
        if [ -e "$ref" ]; then $SUDO update-alternatives --set "lib$lib.$so-$arch" "$ref" >/dev/null; fi
      done
    done
  fi
fi
