#!/usr/bin/env bash
# The first demo: the sample printer "ORVIK ZV-4100" goes through a scripted day (idle, printing,
# paper out, printing again, an ink running low, then out, the cover open, idle) while
# `zevstat status` monitors it through the core library's exports, as a printer driver does,
# and prints one timeline line for every change. Then the same day again with the status window:
# `zevhost` plays a printer driver that opens it through PrStartView, and a picture of the window
# is saved at every change (build/demo/shots/*.png, the path printed beside its timeline line).
#
# On a fresh machine it installs what is missing, builds what the demo needs (win64), prepares
# a Wine prefix of its own (build/demo/wineprefix; remove build/demo for a fresh one), installs
# the sample driver package and runs the monitor. It ends by itself and stops its wineserver.
# ZEV_BUILD_ROOT moves the build trees (default: build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${ZEV_BUILD_ROOT:-$root/build}
win64=$out/win64
demo=$out/demo
scenario=$root/sim/bdapi/scenarios/demo.scenario
# The scenario's steps last a number of status calls; polling every second plays them out in
# about 20 s. The sample driver's own interval (10 s) would take over three minutes.
interval=1
watch=30

"$root/scripts/install-deps.sh"

echo "== building what the demo needs (win64)"
if [ ! -f "$win64/build.ninja" ]; then
  cmake -S "$root" -B "$win64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-win64.cmake" >/dev/null
fi
cmake --build "$win64" --target zevstat zevhost zevsample zevtray zev_sample_package >"$out/demo-build.log" 2>&1 || {
  cat "$out/demo-build.log" >&2; echo "demo: the build failed" >&2; exit 1; }

# The tray agent shows its icon on a display: an Xvfb of the demo's own when there is none.
xvfb_pid=
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 70 99); do [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
fi

source "$root/scripts/wine-env.sh"
zev_wine_start "$demo"
cleanup() {
  zev_wine_stop "$demo"
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Runs a Windows program with its output through a file: Wine's background processes must not
# hold the caller's pipe open. With tail, the lines show as the program writes them.
run() {
  local log
  log=$(mktemp)
  wine "$@" >"$log" 2>&1 </dev/null &
  local pid=$!
  tail -n +1 -f --pid=$pid "$log"
  local rc=0
  wait $pid || rc=$?
  rm -f "$log"
  return $rc
}

echo "== installing the sample driver package into the demo prefix"
run "$win64/bin/zevsample.exe" install

# Ink notices: the core library starts the driver's ordering program (an ink running low or out)
# and its ink monitor program (one ink low or empty) with a command file; the companion stand-ins
# that play them log each start. This reader turns every start into a timeline line while the
# status window runs; it ends with the demo.
companion_log=$demo/companion.log
: >"$companion_log"
ZEV_COMPANION_LOG=$(winepath -w "$companion_log")
export ZEV_COMPANION_LOG
# The stand-in shows no dialog, so nothing moves the order level on and the same notice comes at
# every status: a line is shown when a program's notice differs from its previous one.
show_companion_starts() {
  local program="" line text shown="" last_order="" last_monitor=""
  while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
      "program "*) program=${line#program } ;;
      "file "??" "*)
        # The command file's bytes (UTF-16LE, in hexadecimal) as text, its lines joined.
        text=$(printf '%b' "$(sed 's/\([0-9A-F][0-9A-F]\) */\\x\1/g' <<<"${line#file }")" |
               iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -d '\000' | tr '\n' ' ')
        case $program in
          ZVORDER.EXE)
            shown="$(grep -o '/T "[^"]*"' <<<"$text") $(grep -o '/L "[^"]*"' <<<"$text")"
            [ "$shown" = "$last_order" ] ||
              echo "   ink order notice: $program $shown (ordering program; levels in hexadecimal)"
            last_order=$shown ;;
          ZVINKMON.EXE)
            shown="$(grep -o '/PS "[^"]*"' <<<"$text") $(grep -o '/X "[^"]*"' <<<"$text")"
            [ "$shown" = "$last_monitor" ] ||
              echo "   ink monitor start: $program $shown (E ink end, L ink low; ink slot)"
            last_monitor=$shown ;;
        esac
        ;;
    esac
  done < <(tail -n +1 -F --pid=$$ "$companion_log" 2>/dev/null)
}
show_companion_starts &

# The printer simulator (the package's ZVBDAPI3.DLL) plays this scenario.
ZEV_BDAPI_SCENARIO=$(winepath -w "$scenario")
export ZEV_BDAPI_SCENARIO
unset ZEV_BDAPI_LOG

# The tray agent of the printer, as a logon starts it: one icon in the notification area whose
# menu opens the status window, the preferences, the maintenance utilities and ink ordering.
tray_printer="ORVIK ZV-4100"
tray_args=(/P${#tray_printer} "$tray_printer")  # Wine quotes the name: /P13 "ORVIK ZV-4100"
echo
echo "== tray agent: zevtray.exe ${tray_args[*]}"
wine "$win64/bin/zevtray.exe" "${tray_args[@]}" >/dev/null 2>&1 </dev/null &
tray_pid=$!

echo
echo "== zevstat status \"ORVIK ZV-4100\" --watch $watch --interval $interval"
echo "   (the printer follows $scenario)"
echo
run "$win64/bin/zevstat.exe" status "ORVIK ZV-4100" --watch "$watch" --interval "$interval"

# The status window, as a printer driver opens it: zevhost owns the printer's channel, asks the
# status once a second (handing it to the window) and runs PrStartView; the window shows every
# step of the day. Each picture is converted to PNG as its line arrives.
shots=$demo/shots
rm -rf "$shots"
mkdir -p "$shots"
convert=""
for c in convert /usr/bin/convert /usr/bin/convert-im6.q16; do
  if "$c" -version 2>/dev/null | grep -q ImageMagick; then convert=$c; break; fi
done
if [ -z "$convert" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
  convert=convert
fi
echo
echo "== zevhost --view 2 --seconds $watch --shots build/demo/shots \"ORVIK ZV-4100\""
echo "   (the status window, opened through PrStartView; the printer follows the same day)"
echo
run "$win64/bin/zevhost.exe" --view 2 --seconds "$watch" --shots "$(winepath -w "$shots")" "ORVIK ZV-4100" |
  while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
      *" -> "*.bmp)
        bmp=$(winepath -u "${line##* -> }" 2>/dev/null)
        png=${bmp%.bmp}.png
        if "$convert" "$bmp" -strip "$png" 2>/dev/null; then
          rm -f "$bmp"
          line="${line% -> *} -> ${png#"$root"/}"
        fi
        ;;
    esac
    echo "$line"
  done

echo
echo "== tray agent: ending it with a second start with /R"
wine "$win64/bin/zevtray.exe" /R "${tray_args[@]}" >/dev/null 2>&1 </dev/null || true
tray_rc=0
wait "$tray_pid" || tray_rc=$?
echo "   the tray agent ended with exit code $tray_rc"
echo
echo "== demo done"
