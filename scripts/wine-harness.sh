#!/usr/bin/env bash
# Owns one Wine environment: a private prefix, an Xvfb display (1024x768x24) and a persistent
# wineserver, all under HOME_DIR. Started as root, Wine runs as the unprivileged user of
# scripts/wine-user.sh, which owns the prefix. `start` is idempotent and safe to call from parallel
# tests; `stop` ends the wineserver and the display; `env` prints the variables for a shell;
# `run` runs a Windows program (or a Wine tool) there, as the user Wine runs as.
#   wine-harness.sh start|stop|env HOME_DIR
#   wine-harness.sh run HOME_DIR PROGRAM [ARG...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
. "$here/wine-user.sh"
cmd=${1:?start|stop|env|run}
home=${2:?home directory}
mkdir -p "$home"
home=$(cd "$home" && pwd)
user_home=$home/user

wine_env() {
  export WINEPREFIX="$home/prefix"
  export DISPLAY
  DISPLAY=$(cat "$home/display")
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset WAYLAND_DISPLAY
}

as_wine() { wine_user_run "$user_home" "$@"; }

display_alive() {
  [ -f "$home/display" ] && [ -f "$home/xvfb.pid" ] && kill -0 "$(cat "$home/xvfb.pid")" 2>/dev/null
}

# Xvfb picks the first free display itself and writes its number to fd 3: two trees starting at
# the same moment never take the same one.
start_display() {
  rm -f "$home/display" "$home/display.new" "$home/services.started"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$home/display.new" >"$home/xvfb.log" 2>&1 9>&- &
  local pid=$!
  echo "$pid" >"$home/xvfb.pid"
  for _ in $(seq 200); do
    if grep -q '^[0-9][0-9]*$' "$home/display.new" 2>/dev/null; then
      echo ":$(cat "$home/display.new")" >"$home/display"
      rm -f "$home/display.new"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "Xvfb did not start, see $home/xvfb.log" >&2
  kill "$pid" 2>/dev/null || true
  rm -f "$home/xvfb.pid"
  exit 1
}

# The prefix belongs to the user Wine runs as (Wine refuses any other); one made for another
# user, as by an earlier harness that ran Wine as root, is ended and made again.
own_prefix() {
  local prefix=$home/prefix
  if [ -d "$prefix" ] && [ "$(stat -c %u "$prefix")" != "$(wine_user_uid)" ]; then
    if [ "$(stat -c %u "$prefix")" = "$(id -u)" ]; then WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; fi
    rm -rf "$prefix" "$home/services.started"
  fi
  local dir
  for dir in "$prefix" "$user_home"; do
    [ -d "$dir" ] || { mkdir "$dir" && wine_user_give "$dir"; }
  done
}

start() {
  exec 9>"$home/lock"
  flock 9
  wine_user_check
  wine_user_reach "$root" "$home"
  display_alive || start_display
  wine_env
  own_prefix
  if [ ! -f "$WINEPREFIX/.initialised" ]; then
    as_wine wineboot -i >"$home/wineboot.log" 2>&1 9>&- || true
    as_wine wineserver -w 9>&-
    grep -q '"ACP"="936"' "$WINEPREFIX/system.reg" || { echo "wine prefix is not code page 936" >&2; exit 1; }
    # Debian's Wine does not find its own fonts (Marlett draws the frame buttons) by itself.
    as_wine sh -c 'cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"' 2>/dev/null || true
    as_wine touch "$WINEPREFIX/.initialised"
  fi
  # Without a window manager, Wine draws the frames itself only for unmanaged windows: the
  # windows then look as on Windows, keep their exact outer rectangles, and hide or close at
  # once (a managed one waits up to two seconds for the manager that is not there).
  if [ ! -f "$WINEPREFIX/.unmanaged" ]; then
    as_wine wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null 9>&-
    as_wine wineserver -w 9>&-
    as_wine touch "$WINEPREFIX/.unmanaged"
  fi
  # A persistent server keeps every later wine start fast; ended by `stop`.
  as_wine setsid wineserver -p >/dev/null 2>&1 </dev/null 9>&- || true
  # Start Wine's own services now, detached from any caller's pipes: a service started by a
  # test's wine process would inherit its stdout and keep ctest waiting for the end of it.
  if [ ! -f "$home/services.started" ]; then
    as_wine setsid wine cmd /c exit 0 >/dev/null 2>&1 </dev/null 9>&- || true
    touch "$home/services.started"
  fi
}

stop() {
  if [ -f "$home/display" ] && [ -d "$home/prefix" ]; then
    wine_env
    if [ "$(stat -c %u "$WINEPREFIX")" = "$(wine_user_uid)" ]; then
      as_wine wineserver -k 2>/dev/null || true
    else
      wineserver -k 2>/dev/null || true
    fi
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
  run) shift 2
       start >/dev/null
       exec 9>&-
       wine_env
       case "${1:-}" in
         wine | wineserver | wineboot) ;;
         *) set -- wine "$@" ;;
       esac
       wine_user_exec "$user_home" "$@" ;;
  *) echo "usage: $0 start|stop|env|run HOME_DIR ..." >&2; exit 2 ;;
esac
