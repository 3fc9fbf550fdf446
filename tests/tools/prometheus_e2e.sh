#!/usr/bin/env bash
# End to end with the real tools, no stand-ins on the monitoring side: zevstat (under Wine)
# watches the sample printer "ORVIK ZV-4100", played by the printer simulator, and writes its
# metrics file into a folder; the metrics exporter's text-file collector serves that folder; a
# metrics server scrapes the exporter every second; the test asks the server's query API for the
# printer's state and one ink level and expects what the scenario sent. Everything listens on the
# loopback only, on ports chosen free at run time; every wait is bounded; both servers are ended.
# Usage: tests/tools/prometheus_e2e.sh [BUILD_ROOT]   (default build/; uses its win64 tree)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build}
win64=$out/win64
work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "prometheus end to end: $*" >&2; exit 1; }

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# Asks the server's query API; prints "<labels JSON> <value>" per series.
query() {
  python3 - "$1" "$2" <<'PY'
import json, sys, urllib.parse, urllib.request
url = "http://127.0.0.1:%s/api/v1/query?query=%s" % (sys.argv[1], urllib.parse.quote(sys.argv[2]))
try:
    with urllib.request.urlopen(url, timeout=5) as r:
        data = json.load(r)
except Exception:
    sys.exit(0)
for series in data.get("data", {}).get("result", []):
    print(json.dumps(series["metric"], sort_keys=True), series["value"][1])
PY
}
# Waits up to 60 s for a query to give a line containing every given text.
wait_for() {
  local port=$1 promql=$2; shift 2
  local deadline=$((SECONDS + 60)) answer
  while [ $SECONDS -lt $deadline ]; do
    answer=$(query "$port" "$promql")
    local all=1 t
    for t in "$@"; do grep -qF -- "$t" <<<"$answer" || all=0; done
    [ $all -eq 1 ] && { echo "  $promql -> $answer"; return 0; }
    sleep 1
  done
  fail "no answer to $promql with $* (last: ${answer:-none})"
}

source "$root/scripts/wine-env.sh"
zev_wine_start "$win64" >/dev/null
wine "$win64/bin/zevsample.exe" install >"$work/install.log" 2>&1 </dev/null || { cat "$work/install.log"; fail "sample install"; }

# The printer: out of paper in the middle of job 12, cyan at 26 %, maintenance tank at 41 %.
cat >"$work/e2e.scenario" <<'SCN'
[printer zv4100]
name = ORVIK ZV-4100
port = LPT1:
device_id = MFG:ORVIK;CMD:BDC,D4;MDL:ZV4100;
channel = 0x10000005 0x0007

[step zv4100]
status = 0
error = 0x06
job = 0 12
ink = 0x01 0x00 78
ink = 0x03 0x01 26
ink = 0x04 0x02 58
ink = 0x05 0x03 68
maintenance = 41
SCN
mkdir -p "$work/textfile"
ZEV_BDAPI_SCENARIO=$(winepath -w "$work/e2e.scenario")
export ZEV_BDAPI_SCENARIO
unset ZEV_BDAPI_LOG
wine "$win64/bin/zevstat.exe" status "ORVIK ZV-4100" --watch 90 --interval 0.5 \
     --textfile "$(winepath -w "$work/textfile")" >"$work/zevstat.log" 2>&1 </dev/null &
pids+=($!)

exporter_port=$(free_port)
prometheus-node-exporter --web.listen-address="127.0.0.1:$exporter_port" --collector.disable-defaults \
  --collector.textfile --collector.textfile.directory="$work/textfile" >"$work/exporter.log" 2>&1 &
pids+=($!)

server_port=$(free_port)
cat >"$work/prometheus.yml" <<YML
global:
  scrape_interval: 1s
  evaluation_interval: 1s
scrape_configs:
  - job_name: zeva
    static_configs:
      - targets: ["127.0.0.1:$exporter_port"]
YML
prometheus --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/tsdb" \
  --web.listen-address="127.0.0.1:$server_port" >"$work/prometheus.log" 2>&1 &
pids+=($!)

echo "zevstat -> $work/textfile -> exporter :$exporter_port -> server :$server_port"
wait_for "$server_port" 'zeva_printer_state{printer="ORVIK ZV-4100"}' '"reason": "media-empty-error"' '"state": "stopped"' ' 5'
wait_for "$server_port" 'zeva_marker_level_ratio{printer="ORVIK ZV-4100",slot="2"}' '"color": "#00FFFF"' ' 0.26'
wait_for "$server_port" 'zeva_waste_tank_level_ratio{printer="ORVIK ZV-4100"}' ' 0.41'
echo "prometheus end to end: passed"
