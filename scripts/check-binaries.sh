#!/usr/bin/env bash
# Checks the shipped binaries of both Windows builds: machine type, no runtime DLL imports,
# ASLR and DEP flags; the driver UI resource modules also export nothing.
set -uo pipefail
out=${1:-build}
status=0
check_pe() {  # FILE MACHINE
  local f=$1 machine=$2 dump
  dump=$(x86_64-w64-mingw32-objdump -p "$f") || { echo "unreadable: $f"; status=1; return; }
  grep -q "file format $machine" <<<"$dump" || { echo "$f: not $machine"; status=1; }
  if grep -iE 'DLL Name: (libstdc\+\+|libgcc|libwinpthread)' <<<"$dump"; then
    echo "$f: imports a runtime DLL"; status=1
  fi
  grep -q 'DYNAMIC_BASE' <<<"$dump" || { echo "$f: no ASLR"; status=1; }
  grep -q 'NX_COMPAT' <<<"$dump" || { echo "$f: no DEP"; status=1; }
  if [ "$machine" = pei-x86-64 ]; then
    grep -q 'HIGH_ENTROPY_VA' <<<"$dump" || { echo "$f: no high-entropy ASLR"; status=1; }
  fi
}
for f in "$out"/win64/bin/*.dll "$out"/win64/bin/*.exe; do [ -e "$f" ] && check_pe "$f" pei-x86-64; done
for f in "$out"/win32/bin/*.dll "$out"/win32/bin/*.exe; do [ -e "$f" ] && check_pe "$f" pei-i386; done
# Number of exported functions: the count after "Number in:" (hex).
export_count() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n '/^Number in:/{n;s/^[[:space:]]*Export Address Table[[:space:]]*\([0-9a-fA-F]*\)$/\1/p;q}'
}
# The loops above check their machine types and flags.
for f in "$out/win64/bin/uires64.dll" "$out/win32/bin/uires32.dll"; do
  if [ ! -f "$f" ]; then echo "missing $f"; status=1; continue; fi
  n=$(export_count "$f")
  [ $((16#${n:-0})) -eq 0 ] || { echo "$f: exports $((16#$n)) functions"; status=1; }
done
[ -f "$out/win64/bin/zevcore.dll" ] || { echo "missing win64 zevcore.dll"; status=1; }
[ -f "$out/win32/bin/zevcore.dll" ] || { echo "missing win32 zevcore.dll"; status=1; }
[ -f "$out/win64/bin/zevtray.exe" ] || { echo "missing win64 zevtray.exe"; status=1; }
[ -f "$out/win32/bin/zevtray.exe" ] || { echo "missing win32 zevtray.exe"; status=1; }
exit $status
