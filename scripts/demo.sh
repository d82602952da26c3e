#!/usr/bin/env bash
# The main job: a whole update, end to end, against a local server.
# Builds the updater (the loopback build: its download base URL is http://127.0.0.1:PORT/soft/,
# everything else the product's, verified with this checkout's development key), makes a signed
# sample archive, serves it on 127.0.0.1, lays out a program directory whose path holds a space and
# Chinese characters with a stand-in "Vantrel.exe" that runs until it is ended, runs the update
# under Wine on a display of its own, saves screenshots of the two windows and the message box,
# presses OK and says what happened.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
bash scripts/setup.sh >/dev/null
. scripts/wine-user.sh

echo "== building (windows preset)"
mkdir -p build
cmake --preset windows ${VANTREL_E2E_PORT:+-DVANTREL_E2E_PORT=$VANTREL_E2E_PORT} >build/demo-configure.log 2>&1 ||
  { cat build/demo-configure.log; exit 1; }
cmake --build --preset windows -j "${VANTREL_JOBS:-$(nproc)}" --target updater_loopback vantrel_standin vantrel-sign vantrel_probe \
  >build/demo-build.log 2>&1 || { tail -n 60 build/demo-build.log; exit 1; }

build=$here/build/windows
port=$(sed -n 's/^VANTREL_E2E_PORT:STRING=//p' "$build/CMakeCache.txt")
demo=$here/build/demo
shots=$demo/screenshots
rm -rf "$demo" && mkdir -p "$shots"
wine_home=$demo/wine
eval "$(scripts/wine-harness.sh env "$wine_home")"
export VANTREL_WINE_HOME=$wine_home
# Wine runs as the harness says (an unprivileged user when this runs as root).
wine() { scripts/wine-harness.sh run "$wine_home" "$@"; }
server() { /usr/bin/python3 tests/servers/loopback_server.py "$@"; }
cleanup() {
  server stop --pid-file "$demo/server/server.pid" || true
  wine taskkill /f /im Vantrel.exe >/dev/null 2>&1 || true
  scripts/wine-harness.sh stop "$wine_home" || true
}
trap cleanup EXIT
probe() { wine "$build/tests/updater/vantrel-probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
# A started program inherits the probe's output under Wine: a pipe would stay open, a file does not.
start() {
  wine "$build/tests/updater/vantrel-probe.exe" start "$@" >"$demo/started" 2>/dev/null
  tr -d '\r' <"$demo/started"
}

echo "== making a signed sample archive"
VANTREL_WINE_SHARED="$demo/archives:$here/build/dev-key/update-private.pem" \
  python3 tests/updater/make_archives.py "$demo/archives" "$build/standin/Vantrel.exe" \
  scripts/wine-run.sh "$build/tools/sign/vantrel-sign.exe" sign --private "$here/build/dev-key/update-private.pem"

echo "== serving it on http://127.0.0.1:$port/soft/vantrelclip.zip"
mkdir -p "$demo/server"
# A slow reply, so that the windows can be seen while the archive arrives.
printf '{"file": "%s", "steps": [{"hold_ms": 1500, "drip": [16384, 250]}]}\n' "$demo/archives/good.zip" \
  >"$demo/server/scenario.json"
server start --port-file "$demo/server/ports" --pid-file "$demo/server/server.pid" --http-port "$port" \
  --default-scenario "$demo/server/scenario.json"

program_dir="$WINEPREFIX/drive_c/Program Files/Vantrel 视频剪辑"
mkdir -p "$program_dir"
cp "$build/loopback/updater.exe" "$program_dir/updater.exe"
cp "$build/standin/Vantrel.exe" "$program_dir/Vantrel.exe"
printf 'Vantrel 1.0\r\n' >"$program_dir/readme.txt"
printf 'old second executable' >"$program_dir/vantrelclip.exe"
wine_user_give "$program_dir"
win_dir='C:\Program Files\Vantrel 视频剪辑'
echo "== program directory: $win_dir"

editor=$(start "$win_dir\\Vantrel.exe" "$win_dir")
echo "   editor (stand-in) running, pid $editor"
updater=$(start "$win_dir\\updater.exe" "$win_dir")
echo "   updater started, pid $updater"

read -r sx sy sw sh < <(probe wait-window "$updater" "《Vantrel》升级程序" 30000)
read -r px py pw ph < <(probe wait-window "$updater" "《Vantrel》正在更新中...." 30000)
echo "   start-up window ${sw}x${sh} at ($sx,$sy); progress window ${pw}x${ph} at ($px,$py)"
sleep 3
import -window root -crop "${pw}x${ph}+${px}+${py}" "$shots/progress-window.png"
echo "   progress bar at $(probe bar "$updater" "《Vantrel》正在更新中....")%"
# Drag the progress window aside, as a user would, to see the start-up window whole.
probe move "$updater" "《Vantrel》正在更新中...." "$px" $((sy + sh + 20))
sleep 0.5
import -window root -crop "${sw}x${sh}+${sx}+${sy}" "$shots/startup-window.png"

box=$(probe wait-box "$updater" 120000 "恭喜" "提示")
title=$(sed -n 1p <<<"$box")
read -r bx by bw bh <<<"$(sed -n 2p <<<"$box")"
echo "   message box \"$title\": $(sed -n 3p <<<"$box")"
sleep 0.5
import -window root -crop "${bw}x${bh}+${bx}+${by}" "$shots/message-box.png"
import -window root "$shots/screen.png"
echo "   editor running while the box is shown: $(probe running "$editor") (0: it was ended)"
probe press-ok "$updater" "$title"
code=$(probe wait-exit "$updater" 30000)
sleep 1

echo "== what happened"
echo "   updater exit code: $code"
echo "   editor starts recorded:"
sed 's/^/     /' "$program_dir/vantrel-starts.log" | tr -d '\r'
echo "   program directory now:"
(cd "$program_dir" && find . -type f | sort | sed 's/^/     /')
[ -e "$program_dir/vantrelclip.zip" ] && echo "   archive: still there" || echo "   archive: deleted"
[ -e "$program_dir/vantrelclip.exe" ] && echo "   vantrelclip.exe: still there" || echo "   vantrelclip.exe: deleted"
echo "   readme.txt: $(tr -d '\r' <"$program_dir/readme.txt")"
echo "   screenshots: $shots"
[ "$code" = 0 ] && [ "$(grep -c '^start' "$program_dir/vantrel-starts.log")" = 2 ] && [ "$title" = "恭喜" ]
