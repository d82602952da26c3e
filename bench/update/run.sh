#!/usr/bin/env bash
# A whole update under Wine, timed from outside, for one build or two side by side. Not a test:
# it prints figures.
#   bench/update/run.sh [rounds] [other-checkout]        (default 5 rounds)
# A is this checkout, B the other one (for example an older commit in a worktree of its own,
# with .deps copied; configured here with the port above A's when it has no windows build yet).
# Each build's loopback updater gets the same archive (~100 MB, 6,000 files in folders, made here
# once from this machine's Python library and manual pages), signed with that checkout's
# development key, served by the loopback server on the build's own port. One Wine prefix and
# display of the bench's own; both builds run there as the harness runs Wine (as the Wine user
# when started as root), in the same program directory, laid out afresh for every run with the
# editor stand-in running. update-watch times, on the performance counter:
#   whole update:  the updater's start to the result box "恭喜";
#   extraction:    the first name in the program directory that the extraction made (its first
#                  folder or staged file) to the box, which follows the archive's deletion;
#   editor down:   the editor's end to the box (B's older sequence may verify inside it).
# A warm-up run of each build first, its installed tree compared with bsdtar's extraction of the
# archive; then rounds, A and B alternating, the order rotating; after each round the two
# installed trees are compared (diff -r, the updater itself aside) and a round whose trees differ
# stops the bench. Prints each measure's median with its range and the per-round ratios B/A and
# A/B (their median and range).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-5}
other=${2:+$(cd "$2" && pwd)}
cd "$here"
. scripts/wine-user.sh
work=$here/build/bench-update
mkdir -p "$work"

port_of() { sed -n 's/^VANTREL_E2E_PORT:STRING=//p' "$1/build/windows/CMakeCache.txt"; }
build() {  # CHECKOUT PORT-IF-UNCONFIGURED TARGET...
  local checkout=$1 port=$2
  shift 2
  [ -f "$checkout/build/windows/CMakeCache.txt" ] ||
    (cd "$checkout" && cmake --preset windows ${port:+-DVANTREL_E2E_PORT=$port} >"$work/configure.log" 2>&1) ||
    { cat "$work/configure.log"; exit 1; }
  cmake --build "$checkout/build/windows" -j 8 --target "$@" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
}
echo "== building"
build "$here" "${VANTREL_E2E_PORT:-}" updater_loopback vantrel_standin vantrel-sign update_watch
checkouts=("$here")
[ -n "$other" ] && { build "$other" $(($(port_of "$here") + 10)) updater_loopback vantrel-sign; checkouts+=("$other"); }
names=(A B)
bin=$here/build/windows

wine_home=$work/wine
eval "$(scripts/wine-harness.sh env "$wine_home")"
export VANTREL_WINE_HOME=$wine_home
wine() { scripts/wine-harness.sh run "$wine_home" "$@"; }
server() { /usr/bin/python3 tests/servers/loopback_server.py "$@"; }
ports=()
cleanup() {
  local port
  for port in "${ports[@]}"; do server stop --pid-file "$work/server-$port/server.pid" || true; done
  wine taskkill /f /im Vantrel.exe >/dev/null 2>&1 || true
  scripts/wine-harness.sh stop "$wine_home" || true
}
trap cleanup EXIT

echo "== the archive"
archive=$work/update.zip
[ -f "$archive" ] || python3 bench/zip/make_archive.py "$archive" 100000000 6000 /usr/lib/python3 /usr/lib/python3.11 /usr/share/man
describe="$(unzip -Z1 "$archive" | awk '/\/$/ { d++; next } { f++ } END { printf "%d files in %d folders", f, d }'), $(unzip -Zt "$archive" | awk '{ printf "%.0f MB (%.0f MB packed)", $3 / 1e6, $6 / 1e6 }')"
echo "   $describe"
rm -rf "$work/expected" && mkdir -p "$work/expected" && bsdtar -xf "$archive" -C "$work/expected"
mkdir -p "$work/keys"
for i in "${!checkouts[@]}"; do
  name=${names[$i]} checkout=${checkouts[$i]}
  # The signing tool runs as the Wine user: it gets copies of the archive and the key.
  cp "$checkout/build/dev-key/update-private.pem" "$work/keys/$name.pem"
  cp "$archive" "$work/signed-$name.zip"
  VANTREL_WINE_SHARED="$work/keys/$name.pem:$work/signed-$name.zip" scripts/wine-run.sh \
    "$checkout/build/windows/tools/sign/vantrel-sign.exe" sign --private "$work/keys/$name.pem" "$work/signed-$name.zip" >/dev/null
  port=$(port_of "$checkout")
  if [[ " ${ports[*]} " != *" $port "* ]]; then
    mkdir -p "$work/server-$port"
    ports+=("$port")
    server start --port-file "$work/server-$port/ports" --pid-file "$work/server-$port/server.pid" --http-port "$port" \
      --lifetime 7200 --default-scenario "$work/server-$port/scenario.json"
  fi
done
rm -rf "$work/keys"

program_dir="$WINEPREFIX/drive_c/Program Files/Vantrel 视频剪辑"
win_dir='C:\Program Files\Vantrel 视频剪辑'
# One whole update of build I; its installed tree goes to $work/installed/NAME; prints
# "whole extraction editor-down" in microseconds.
update() {  # I
  local i=$1 name=${names[$1]} checkout=${checkouts[$1]} port
  port=$(port_of "$checkout")
  printf '{"file": "%s"}\n' "$work/signed-$name.zip" >"$work/server-$port/scenario.json"
  rm -rf "$program_dir" "$work/installed/$name"
  mkdir -p "$program_dir" "$work/installed"
  cp "$checkout/build/windows/loopback/updater.exe" "$program_dir/updater.exe"
  cp "$bin/standin/Vantrel.exe" "$program_dir/Vantrel.exe"
  printf 'Vantrel 1.0\r\n' >"$program_dir/readme.txt"
  printf 'old second executable' >"$program_dir/vantrelclip.exe"
  wine_user_give "$program_dir"
  rm -f "$work/watch.txt"
  : >"$work/watch.txt" && wine_user_give "$work/watch.txt"
  # A started program inherits the watcher's output under Wine: a pipe would stay open, a file does not.
  if ! wine "$bin/bench/update/update-watch.exe" "$win_dir" "Z:${work//\//\\}\\watch.txt" >"$work/watch.log" 2>&1; then
    echo "build $name: the update did not succeed: $(paste -sd' ' "$work/watch.txt") $(tail -n 1 "$work/watch.log")" >&2
    return 1
  fi
  local whole down extraction title first code
  { read -r whole; read -r down; read -r extraction; read -r title; read -r first; read -r code; } <"$work/watch.txt"
  # The updater starts the editor again as its last step; the tree is taken once that start is recorded.
  local starts=0
  for _ in $(seq 300); do
    starts=$(grep -c '^start' "$program_dir/vantrel-starts.log" 2>/dev/null || true)
    [ "$starts" -ge 2 ] && break
    sleep 0.1
  done
  wine taskkill /f /im Vantrel.exe >/dev/null 2>&1 || true
  if [ "$code" != 0 ] || [ "$starts" != 2 ] || [ -e "$program_dir/vantrelclip.zip" ] || [ -e "$program_dir/vantrelclip.exe" ]; then
    echo "build $name: exit code $code, editor starts $starts, archive or second executable left: $(ls "$program_dir" | paste -sd' ')" >&2
    return 1
  fi
  mv "$program_dir" "$work/installed/$name"
  echo "$first" >"$work/first-$name.txt"
  echo "$whole $extraction $down"
}
same_trees() {  # DIR DIR
  diff -r -x updater.exe "$1" "$2" >"$work/diff.txt" 2>&1 || { echo "INSTALLED TREES DIFFER: $1 and $2 (see $work/diff.txt)" >&2; return 1; }
}

echo "== warm-up runs, checked against bsdtar's extraction"
for i in "${!checkouts[@]}"; do
  name=${names[$i]}
  update "$i" >/dev/null
  for entry in "$work/expected"/*; do same_trees "$entry" "$work/installed/$name/$(basename "$entry")"; done
  echo "   $name (${checkouts[$i]}): installed as bsdtar extracts; the extraction's first name: $(cat "$work/first-$name.txt")"
done

declare -A times
ratios=(x "" "" "")
for round in $(seq "$rounds"); do
  declare -A this=()
  for k in "${!checkouts[@]}"; do
    i=$(((k + round) % ${#checkouts[@]}))
    this[$i]=$(update "$i")
    times[$i]+="${this[$i]};"
  done
  if [ ${#checkouts[@]} = 2 ]; then
    same_trees "$work/installed/A" "$work/installed/B"
    read -r -a a <<<"${this[0]}"
    read -r -a b <<<"${this[1]}"
    for m in 0 1 2; do ratios[$((m + 1))]+="$(awk -v a="${a[$m]}" -v b="${b[$m]}" 'BEGIN { print b / a }') "; done
  fi
  echo "   round $round: $(for i in "${!checkouts[@]}"; do printf '%s %s  ' "${names[$i]}" "${this[$i]}"; done)(µs: whole extraction editor-down)"
done

# Median and range of a list of numbers, scaled by DIV, with DIGITS decimals.
summary() {  # DIV DIGITS
  tr ' ' '\n' | grep -v '^$' | sort -g |
    awk -v d="$1" -v p="$2" '{a[NR]=$1/d} END {printf "%.*f (%.*f-%.*f)", p, a[int((NR+1)/2)], p, a[1], p, a[NR]}'
}
reciprocals() { tr ' ' '\n' | grep -v '^$' | awk '{print 1 / $1}' | paste -sd' '; }
field() { tr ';' '\n' | grep -v '^$' | awk -v c="$1" '{print $c}' | paste -sd' '; }
echo "== cores: $(nproc); rounds: $rounds; archive: $describe"
labels=("whole update (start to box)" "extraction (first new name to box)" "editor down (its end to box)")
for m in 0 1 2; do
  echo "   ${labels[$m]}:"
  for i in "${!checkouts[@]}"; do
    echo "     ${names[$i]}: $(echo "${times[$i]}" | field $((m + 1)) | summary 1e6 3) s"
  done
  if [ ${#checkouts[@]} = 2 ]; then
    echo "     B/A: $(echo "${ratios[$((m + 1))]}" | summary 1 2); A/B: $(echo "${ratios[$((m + 1))]}" | reciprocals | summary 1 2)"
  fi
done
