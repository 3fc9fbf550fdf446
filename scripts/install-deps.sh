#!/usr/bin/env bash
# Installs the packages the build and the tests need, only when something is missing.
set -euo pipefail
need=()
have() { command -v "$1" >/dev/null 2>&1; }
have x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64-posix)
have i686-w64-mingw32-g++-posix || need+=(g++-mingw-w64-i686-posix)
have x86_64-w64-mingw32-widl || need+=(mingw-w64-tools)
have wine || need+=(wine wine64)
have xvfb-run || need+=(xvfb)
have xauth || need+=(xauth)
have cmake || need+=(cmake)
have python3 || need+=(python3)
have ninja || need+=(ninja-build)
have clang++ || need+=(clang)
have promtool || need+=(prometheus)  # the metrics checker and server of the metrics-file tests
have prometheus-node-exporter || need+=(prometheus-node-exporter)
[ -d /usr/src/googletest ] || need+=(googletest)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-dev)
[ ${#need[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "== installing: ${need[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
