#!/usr/bin/env bash
# Checks that the public headers compile as C for both targets and that zevcore.dll of each
# Windows build exports exactly the functions the header declares, under their plain names.
#   scripts/check-exports.sh [BUILD_ROOT]   (default: build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build}"
header="$root/include/zevcore.h"

# Declared exports: "ZEVCORE_EXPORT <type> ZEVAPI <Name>(".
declared=$(grep -oE 'ZEVCORE_EXPORT[^(]*ZEVAPI[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\(' "$header" |
           sed -E 's/.*ZEVAPI[[:space:]]+([A-Za-z0-9_]+).*/\1/' | sort -u)
if [ -z "$declared" ]; then
  echo "check-exports: no export declared in $header" >&2
  exit 1
fi

status=0
# The header serves C drivers as well, old compilers included: it must compile as C89 and C11 for
# both targets.
probe=$(mktemp -d)
printf '#include "zevcore.h"\n#include "zevcontrols.h"\nint zev_probe(void) { return (int)sizeof(ZEV_JOB_DESCRIPTOR) + (int)sizeof(ZEV_INKMETER_RECORD); }\n' >"$probe/probe.c"
for cc in x86_64-w64-mingw32-gcc i686-w64-mingw32-gcc; do
  for std in c89 c11; do
    if ! "$cc" -std=$std -Wall -Wextra -pedantic -Werror -I"$root/include" -c "$probe/probe.c" -o "$probe/probe.o"; then
      echo "check-exports: include/zevcore.h or include/zevcontrols.h does not compile as $std with $cc" >&2
      status=1
    fi
  done
done
rm -rf "$probe"

for build in win64 win32; do
  dll="$out/$build/bin/zevcore.dll"
  if [ ! -f "$dll" ]; then
    echo "check-exports: $dll missing" >&2
    status=1
    continue
  fi
  exported=$(objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
             sed -nE 's/^[[:space:]]*\[[[:space:]]*[0-9]+\][[:space:]]+([^[:space:]]+).*/\1/p' | sort -u)
  missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
  extra=$(comm -13 <(echo "$declared") <(echo "$exported"))
  if [ -n "$missing" ]; then
    echo "check-exports: $build zevcore.dll lacks: $(echo $missing)" >&2
    status=1
  fi
  if [ -n "$extra" ]; then
    echo "check-exports: $build zevcore.dll exports names the header lacks: $(echo $extra)" >&2
    status=1
  fi
  [ -z "$missing$extra" ] && echo "check-exports: $build zevcore.dll: $(echo "$declared" | wc -l) exports match the header"
done
exit $status
