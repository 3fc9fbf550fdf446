#!/usr/bin/env bash
# Runs the benchmarks with one command, each with what it needs: the packages (installed when
# missing), its build target, a Wine prefix of its own for the Windows ones and Xvfb for those
# with windows. Each prints its figures and its ratio lines; a summary of the ratio lines of all
# comes last. Not part of scripts/test.sh.
#   scripts/bench.sh [NAME...]        (all when none is named)
# Names: getstatus, polling, decode, tray, and window once bench/window exists.
# ZEV_BENCH_POLLING_SECONDS sets the polling run's length (120 s here; the program's own default
# is 600 s). ZEV_BUILD_ROOT moves the build trees (default: build/).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${ZEV_BUILD_ROOT:-$root/build}
"$root/scripts/install-deps.sh" || exit 1
# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"

all=(getstatus polling decode tray)
[ -d "$root/bench/window" ] && all+=(window)
names=("$@")
[ ${#names[@]} -gt 0 ] || names=("${all[@]}")

# Configures a build tree once, as scripts/build.sh does, and builds one target in it.
build_target() {
  local cfg=$1 target=$2 dir=$out/$1
  local args=(-S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release)
  case $cfg in
    win64) args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-win64.cmake") ;;
    native) args+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  esac
  [ -f "$dir/build.ninja" ] || cmake "${args[@]}" >/dev/null || return 1
  echo "== building $target ($cfg)"
  cmake --build "$dir" --target "$target" >/dev/null
}

# Runs a Windows benchmark program in a Wine prefix of its own (made on first use), under Xvfb
# when with_display is "x".
run_windows() {
  local name=$1 display=$2
  shift 2
  local prefix=$out/win64/bench/$name
  zev_wine_start "$prefix"
  local rc=0
  if [ "$display" = x ]; then
    xvfb-run -a -s "-screen 0 1024x768x24" "$out/win64/wine-run.sh" "$@" || rc=$?
  else
    "$out/win64/wine-run.sh" "$@" || rc=$?
  fi
  zev_wine_stop "$prefix"
  unset WINEPREFIX
  return $rc
}

run_one() {
  local bin=$out/win64/bin
  case $1 in
    getstatus)
      build_target win64 zevbench_getstatus && run_windows getstatus - "$bin/zevbench_getstatus.exe" ;;
    polling)
      build_target win64 zevbench_polling &&
        run_windows polling - "$bin/zevbench_polling.exe" --seconds "${ZEV_BENCH_POLLING_SECONDS:-120}" ;;
    decode)
      build_target native zevbench_decode && "$out/native/bin/zevbench_decode" ;;
    tray)
      build_target win64 zevbench_trayrest && run_windows tray x "$bin/zevbench_trayrest.exe" ;;
    window)
      build_target win64 zevbench_window && run_windows window x "$bin/zevbench_window.exe" ;;
    *)
      echo "unknown benchmark: $1 (known: ${all[*]})" >&2
      return 2 ;;
  esac
}

summary=()
failed=0
for name in "${names[@]}"; do
  echo "== benchmark $name"
  log=$(mktemp)
  run_one "$name" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  while IFS= read -r line; do summary+=("$name: $line"); done < <(grep -iE '(^|_)ratio' "$log")
  rm -f "$log"
  if [ "$rc" -ne 0 ]; then
    echo "== benchmark $name failed ($rc)"
    summary+=("$name: FAILED ($rc)")
    failed=1
  fi
done
echo "== ratios"
printf '%s\n' "${summary[@]}"
exit $failed
