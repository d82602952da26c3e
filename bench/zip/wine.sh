#!/usr/bin/env bash
# The extraction under Wine: the Windows build of `zip_bench unzip` on an archive of ~100 MB in
# ~6,000 files (Python's library and the locale tree of this machine), side by side with
# native `bsdtar -xf` of the same archive, rounds alternating and rotating order; the start
# of the program alone (`zip_bench` without arguments) is timed too, so that the extraction
# phase shows apart. Then the calls that Wine relays (WINEDEBUG=+relay) per extracted file, on
# a 300-file archive, less those of a one-file archive: the system calls (ntdll's Nt*) and all
# of them. Not a test: it prints figures.
#   bench/zip/wine.sh [rounds]                       (default 5)
#   ZIP_BENCH_EXE=path/to/zip_bench.exe bench/zip/wine.sh   measures another build
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-5}
cd "$here"
work=$here/build/bench-zip
mkdir -p "$work"

cmake --preset windows >/dev/null
cmake --build --preset windows -j 8 --target zip_bench >/dev/null
exe=${ZIP_BENCH_EXE:-$here/build/windows/bench/zip/zip_bench.exe}

python_roots=$(ls -d /usr/lib/python3* | tr '\n' ' ')
[ -f "$work/wine.zip" ] || python3 "$here/bench/zip/make_archive.py" "$work/wine.zip" 100000000 6000 $python_roots /usr/share/locale
[ -f "$work/relay.zip" ] || python3 "$here/bench/zip/make_archive.py" "$work/relay.zip" 100000000 300 /usr/lib/python3.11/email /usr/lib/python3.11/json /usr/lib/python3.11/asyncio /usr/lib/python3.11/xml /usr/lib/python3.11/importlib /usr/lib/python3.11/unittest /usr/lib/python3.11/idlelib
[ -f "$work/one.zip" ] || python3 "$here/bench/zip/make_archive.py" "$work/one.zip" 100000000 1 /usr/lib/python3.11/json

wine_home=$work/wine
"$here/scripts/wine-harness.sh" start "$wine_home" >/dev/null
trap '"$here/scripts/wine-harness.sh" stop "$wine_home" >/dev/null 2>&1 || true' EXIT
eval "$("$here/scripts/wine-harness.sh" env "$wine_home")"
winpath() { echo "Z:${1//\//\\}"; }

# Prints the microseconds a command takes.
timed() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}
run() {  # TOOL OUT
  rm -rf "$2"
  mkdir -p "$2"
  case $1 in
    ours) timed wine "$exe" unzip "$(winpath "$work/wine.zip")" "$(winpath "$2/program")" ;;
    start) timed wine "$exe" ;;
    bsdtar) timed bsdtar -xf "$work/wine.zip" -C "$2" ;;
  esac
}

# Once: the same tree as bsdtar's.
run ours "$work/out/ours" >/dev/null
run bsdtar "$work/out/bsdtar" >/dev/null
if ! diff -r "$work/out/ours/program" "$work/out/bsdtar" >"$work/diff-wine.txt" 2>&1; then
  echo "OUTPUTS DIFFER: ours under Wine and bsdtar (see $work/diff-wine.txt)"
  exit 1
fi

tools=(ours start bsdtar)
declare -A times
ratios=""
for round in $(seq "$rounds"); do
  declare -A this=()
  for i in 0 1 2; do
    tool=${tools[$(((i + round) % 3))]}
    this[$tool]=$(run "$tool" "$work/out/$tool")
    times[$tool]+="${this[$tool]} "
  done
  ratios+="$(awk -v a="${this[ours]}" -v s="${this[start]}" -v b="${this[bsdtar]}" 'BEGIN { print (a - s) / b }') "
done
rm -rf "$work/out"

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)] / 1e6}'; }
echo "cores: $(nproc); rounds: $rounds; archive: $(unzip -Z1 "$work/wine.zip" | awk '/\/$/ { d++; next } { f++ } END { printf "%d files in %d folders", f, d }'), $(unzip -Zt "$work/wine.zip" | awk '{ printf "%.0f MB", $3 / 1e6 }')"
echo "  ours under Wine, whole run: $(echo "${times[ours]}" | median) s; the program's start alone: $(echo "${times[start]}" | median) s"
echo "  bsdtar natively:            $(echo "${times[bsdtar]}" | median) s"
echo "  extraction phase (run less start) / native bsdtar: $(echo "$ratios" | tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {printf "%.2f (%.2f-%.2f)", a[int((NR+1)/2)], a[1], a[NR]}')"

relayed() {  # ARCHIVE: "system-calls all-calls" that Wine relays in one extraction
  rm -rf "$work/out"
  mkdir -p "$work/out"
  WINEDEBUG=+relay wine "$exe" unzip "$(winpath "$1")" "$(winpath "$work/out/program")" 2>"$work/relay.log" >/dev/null || true
  echo "$(grep -c ':Call ntdll.Nt' "$work/relay.log") $(grep -c ':Call ' "$work/relay.log")"
}
files=$(unzip -Z1 "$work/relay.zip" | grep -cv '/$')
read -r many_nt many_all <<<"$(relayed "$work/relay.zip")"
read -r one_nt one_all <<<"$(relayed "$work/one.zip")"
rm -rf "$work/out" "$work/relay.log"
per_file() { awk -v m="$1" -v o="$2" -v f="$files" 'BEGIN { printf "%.1f", (m - o) / (f - 1) }'; }
echo "  per extracted file ($files files): $(per_file "$many_nt" "$one_nt") system calls (ntdll Nt*), $(per_file "$many_all" "$one_all") calls relayed in all (the C runtime's included)"
