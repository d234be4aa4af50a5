#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing.
set -euo pipefail
packages=(cmake ninja-build g++ gfortran clang libclang-rt-14-dev libgtest-dev libbenchmark-dev
          liblapack-dev libblas-dev liblapack3 libblas3 liblapacke-dev liblapack64-3 libblas64-3
          liblapack64-dev liblapack-doc valgrind binutils liblapack-test libblas-test liblapack64-test
          libblas64-test)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) == 0 ]] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
