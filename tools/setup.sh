#!/usr/bin/env bash
# Installs the Debian packages the program needs (as root), generates the Guatemalan locale
# and builds. Sourced by ./run and ./check.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mapfile -t packages < <(grep -v '^#' "$top/tools/packages.txt" | sed '/^$/d')
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Faltan paquetes de Debian. Instálelos con:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
if ! locale -a 2>/dev/null | grep -qi '^es_GT.utf8$'; then
  # Debian's locale-gen builds only what /etc/locale.gen leaves uncommented.
  if [ "$(id -u)" -eq 0 ]; then
    echo "Se activa es_GT.UTF-8 en /etc/locale.gen y se genera con locale-gen." >&2
    sed -i 's/^# *es_GT.UTF-8 UTF-8/es_GT.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^es_GT.UTF-8 UTF-8' /etc/locale.gen || echo 'es_GT.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  else
    echo "Falta la configuración regional es_GT.UTF-8. Actívela en /etc/locale.gen y genérela con:" >&2
    echo "  sudo sed -i 's/^# *es_GT.UTF-8 UTF-8/es_GT.UTF-8 UTF-8/' /etc/locale.gen && sudo locale-gen" >&2
    echo "o, sin tocar /etc/locale.gen:" >&2
    echo "  sudo localedef -i es_GT -f UTF-8 es_GT.UTF-8" >&2
  fi
fi
# The caller may set qz_cmake_args (more -D options) and qz_targets (what to build; all when
# empty): ./run builds only the program.
build_dir=${QZ_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${qz_cmake_args[@]+"${qz_cmake_args[@]}"} >/dev/null
cmake --build "$build_dir" -j "$(nproc)" ${qz_targets[@]+--target "${qz_targets[@]}"}
