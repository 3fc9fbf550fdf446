# Sourced by the scripts: the private Wine prefix of a Windows build tree and its server.
# zev_wine_start DIR   makes DIR/wineprefix ready and keeps one wineserver alive for the run
# zev_wine_stop DIR    stops that server
zev_wine_start() {
  mkdir -p "$1"
  export WINEPREFIX="$(cd "$1" && pwd)/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== creating Wine prefix $WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w
    # Window captions are drawn only when Wine decorates windows itself.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1 || true
    wineserver -w
  fi
  # A server already running for this prefix is kept (wineserver -p then fails); without one,
  # the first wine command would start it anyway.
  wineserver -p 2>/dev/null || true
}
zev_wine_stop() {
  WINEPREFIX="$(cd "$1" && pwd)/wineprefix" wineserver -k 2>/dev/null || true
}
