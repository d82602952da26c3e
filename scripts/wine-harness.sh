#!/usr/bin/env bash
# Owns one Wine environment: a private prefix, an Xvfb display (1024x768x24) and a persistent
# wineserver, all under HOME_DIR. `start` is idempotent and safe to call from parallel tests;
# `stop` ends the wineserver and the display. `env` prints the variables for a shell.
#   wine-harness.sh start|stop|env HOME_DIR
set -euo pipefail
cmd=${1:?start|stop|env}
home=${2:?home directory}
mkdir -p "$home"
home=$(cd "$home" && pwd)

wine_env() {
  export WINEPREFIX="$home/prefix"
  export DISPLAY
  DISPLAY=$(cat "$home/display")
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset WAYLAND_DISPLAY
}

display_alive() {
  [ -f "$home/display" ] && [ -f "$home/xvfb.pid" ] && kill -0 "$(cat "$home/xvfb.pid")" 2>/dev/null
}

start() {
  exec 9>"$home/lock"
  flock 9
  if ! display_alive; then
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$home/xvfb.log" 2>&1 9>&- &
    echo $! >"$home/xvfb.pid"
    echo ":$n" >"$home/display"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  wine_env
  if [ ! -f "$WINEPREFIX/.initialised" ]; then
    wineboot -i >"$home/wineboot.log" 2>&1 9>&- || true
    wineserver -w 9>&-
    grep -q '"ACP"="936"' "$WINEPREFIX/system.reg" || { echo "wine prefix is not code page 936" >&2; exit 1; }
    # Debian's Wine does not find its own fonts (Marlett draws the frame buttons) by itself.
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    touch "$WINEPREFIX/.initialised"
  fi
  # Without a window manager, Wine draws the frames itself only for unmanaged windows: the
  # windows then look as on Windows, keep their exact outer rectangles, and hide or close at
  # once (a managed one waits up to two seconds for the manager that is not there).
  if [ ! -f "$WINEPREFIX/.unmanaged" ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null 9>&-
    wineserver -w 9>&-
    touch "$WINEPREFIX/.unmanaged"
  fi
  # A persistent server keeps every later wine start fast; ended by `stop`.
  setsid wineserver -p >/dev/null 2>&1 </dev/null 9>&- || true
  # Start Wine's own services now, detached from any caller's pipes: a service started by a
  # test's wine process would inherit its stdout and keep ctest waiting for the end of it.
  if [ ! -f "$home/services.started" ]; then
    setsid wine cmd /c exit 0 >/dev/null 2>&1 </dev/null 9>&- || true
    touch "$home/services.started"
  fi
}

stop() {
  if [ -f "$home/display" ] && [ -d "$home/prefix" ]; then
    wine_env
    wineserver -k 2>/dev/null || true
  fi
  if [ -f "$home/xvfb.pid" ]; then
    kill "$(cat "$home/xvfb.pid")" 2>/dev/null || true
    rm -f "$home/xvfb.pid" "$home/display" "$home/services.started"
  fi
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  env) start >/dev/null; wine_env
       printf 'export WINEPREFIX=%q DISPLAY=%q LANG=%q LC_ALL=%q WINEDEBUG=%q WINEDLLOVERRIDES=%q\n' \
         "$WINEPREFIX" "$DISPLAY" "$LANG" "$LC_ALL" "$WINEDEBUG" "$WINEDLLOVERRIDES" ;;
  *) echo "usage: $0 start|stop|env HOME_DIR" >&2; exit 2 ;;
esac
