#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Windows tests under Wine,
# the native tests, each fuzz target for a bounded time and the binary checks.
# The last line is "N passed, N failed"; the exit status is non-zero on any failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${ZEV_BUILD_ROOT:-$root/build}
fuzz_seconds=${ZEV_FUZZ_SECONDS:-30}
cd "$root"

"$root/scripts/install-deps.sh" || { echo "0 passed, 1 failed"; exit 1; }
"$root/scripts/build.sh" || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
failures=()

# Counts the test cases of one GoogleTest XML report; a program without a report failed as a whole.
count_report() {
  local name=$1 xml=$2
  if [ ! -f "$xml" ]; then
    failed=$((failed + 1)); failures+=("$name (no report: crashed or hung)")
    return
  fi
  local head tests fails errs
  head=$(grep -m1 '<testsuites' "$xml")
  tests=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$head")
  fails=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$head")
  errs=$(sed -n 's/.* errors="\([0-9]*\)".*/\1/p' <<<"$head")
  fails=$((${fails:-0} + ${errs:-0}))
  passed=$((passed + ${tests:-0} - fails))
  failed=$((failed + fails))
  [ "$fails" -eq 0 ] || failures+=("$name: $fails failed")
}

run_ctest() {  # DIR [WRAPPER...]
  local dir=$1; shift
  rm -rf "$dir/testresults"
  "$@" ctest --test-dir "$dir" --output-on-failure --timeout 300 >"$dir/ctest.log" 2>&1
  local rc=$?
  grep -E '^ *[0-9]+/[0-9]+ Test|tests passed|Errors while' "$dir/ctest.log" || true
  [ $rc -eq 0 ] || sed -n '/The following tests FAILED/,$p' "$dir/ctest.log"
  local t
  for t in $(ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: //p'); do
    count_report "$t" "$dir/testresults/$t.xml"
  done
}

check() {  # NAME COMMAND...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); failures+=("$name"); fi
}

echo "== native tests"
run_ctest "$out/native"

echo "== Windows tests under Wine"
source "$root/scripts/wine-env.sh"
zev_wine_start "$out/win64"
trap 'zev_wine_stop "$out/win64"' EXIT
run_ctest "$out/win64" xvfb-run -a -s "-screen 0 1024x768x24"
# zevstat's metrics file scraped by a real metrics exporter and server (loopback only).
check "prometheus: zevstat metrics scraped end to end" "$root/tests/tools/prometheus_e2e.sh" "$out"
zev_wine_stop "$out/win64"
trap - EXIT

echo "== binary checks"
check "binaries: machine types and static runtime" "$root/scripts/check-binaries.sh" "$out"
check "exports: zevcore.dll against include/zevcore.h" "$root/scripts/check-exports.sh" "$out"

echo "== fuzz targets (${fuzz_seconds}s each)"
for f in "$out"/native/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  work=$(mktemp -d)
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  # A target's own libFuzzer options, if any (one line in fuzz/<target>/options).
  options=()
  [ -f "$root/fuzz/${name#fuzz_}/options" ] && read -r -a options <"$root/fuzz/${name#fuzz_}/options"
  if "$f" -max_total_time="$fuzz_seconds" -print_final_stats=1 "${options[@]}" "$work" ${seeds:+"$seeds"} \
       >"$out/native/$name.log" 2>&1; then
    passed=$((passed + 1))
    echo "$name: $(grep -m1 'stat::number_of_executed_units' "$out/native/$name.log" | awk '{print $2}') executions"
  else
    failed=$((failed + 1)); failures+=("$name (see $out/native/$name.log)")
    tail -30 "$out/native/$name.log"
  fi
  rm -rf "$work"
done

if [ ${#failures[@]} -gt 0 ]; then
  echo "== failures"; printf '  %s\n' "${failures[@]}"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
