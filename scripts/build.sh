#!/usr/bin/env bash
# Builds the project: Windows x64 and x86 (mingw-w64) and the native build of the portable code.
# Usage: scripts/build.sh [win64] [win32] [native]   (all three when none is named)
# ZEV_BUILD_ROOT moves the build trees (default: build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${ZEV_BUILD_ROOT:-$root/build}
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(win64 win32 native)

for cfg in "${configs[@]}"; do
  dir=$out/$cfg
  args=(-S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release)
  case $cfg in
    win64) args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-win64.cmake") ;;
    win32) args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-win32.cmake" -DZEV_WITH_TESTS=OFF) ;;
    native) args+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    *) echo "unknown configuration: $cfg" >&2; exit 2 ;;
  esac
  if [ ! -f "$dir/build.ninja" ]; then
    cmake "${args[@]}" >/dev/null
  fi
  echo "== building $cfg"
  cmake --build "$dir"
done
