#!/usr/bin/env bash
# Benchmark of the extraction and the verification (native build), against peer tools run side
# by side: extraction vs `bsdtar -xf` and Info-ZIP `unzip -q`, verification vs
# `openssl dgst -sha256` of the same file. Not a test: it prints ratios.
#   bench/zip/run.sh [rounds]        (default 5; the archives are built once and kept)
#   ZIP_BENCH=path/to/zip_bench bench/zip/run.sh    measures another build of the command
#
# Two archives of its own making: "bench", ~300 MB of documentation, Wine's DLLs and headers in
# folders, and "python-locale", Python's library and the locale tree of this machine. Each round
# runs every tool once, in an order that rotates from round to round; times come from a
# nanosecond clock around each run, peak memory from /usr/bin/time. Before the rounds, each
# tool's output tree is compared with ours (`diff -r`); an archive whose outputs differ reports
# that instead of a ratio. Ratios are the median of the per-round ratios, with their range.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-5}
cd "$here"
work=$here/build/bench-zip
mkdir -p "$work"

cmake --preset native >/dev/null
cmake --build --preset native -j 8 --target zip_bench vantrel-sign >/dev/null
bench=${ZIP_BENCH:-$here/build/native/bench/zip/zip_bench}  # ZIP_BENCH: another build to measure
sign=$here/build/native/tools/sign/vantrel-sign

# name:max-bytes:max-files:roots (comma-separated)
archives=(
  "bench:300000000:6000:/usr/share/doc,/usr/lib/i386-linux-gnu/wine,/usr/lib/x86_64-linux-gnu/wine,/usr/include"
  "small:30000000:600:/usr/share/doc,/usr/lib/i386-linux-gnu/wine,/usr/lib/x86_64-linux-gnu/wine,/usr/include"
  "python-locale:400000000:20000:$(ls -d /usr/lib/python3* | paste -sd,),/usr/share/locale"
)
for entry in "${archives[@]}"; do
  IFS=: read -r name bytes files roots <<<"$entry"
  [ -f "$work/$name.zip" ] || python3 "$here/bench/zip/make_archive.py" "$work/$name.zip" "$bytes" "$files" ${roots//,/ }
done
if [ ! -f "$work/key.hex" ]; then
  rm -f "$work/key.pem"
  "$sign" keygen --private "$work/key.pem" --public "$work/key.hex" >/dev/null
fi
for entry in "${archives[@]}"; do
  name=${entry%%:*}
  [ -f "$work/$name.signed" ] || { cp "$work/$name.zip" "$work/$name.tmp" && "$sign" sign --private "$work/key.pem" "$work/$name.tmp" >/dev/null && mv "$work/$name.tmp" "$work/$name.signed"; }
done
key=$(cat "$work/key.hex")

describe() {  # ARCHIVE
  unzip -Z1 "$1" | awk '/\/$/ { folders++; next } { files++ } END { printf "%d files in %d folders", files, folders }'
  unzip -Zt "$1" | awk '{ printf ", %.0f MB uncompressed", $3 / 1e6 }'
  printf ', %s on disk' "$(du -h "$1" | cut -f1)"
}

# Runs one tool on an archive into OUT; prints "microseconds peak-KiB".
run_tool() {  # TOOL ARCHIVE OUT
  local tool=$1 archive=$2 out=$3 t0 t1
  rm -rf "$out"
  mkdir -p "$out"
  local command
  case $tool in
    ours) command=("$bench" unzip "$archive" "$out") ;;
    bsdtar) command=(bsdtar -xf "$archive" -C "$out") ;;
    unzip) command=(unzip -q "$archive" -d "$out") ;;
    verify) command=("$bench" verify "$archive" "$key") ;;
    sha256) command=(openssl dgst -sha256 "$archive") ;;
  esac
  t0=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/peak.txt" "${command[@]}" >/dev/null 2>&1 || { echo "failed: ${command[*]}" >&2; return 1; }
  t1=$(date +%s%N)
  echo "$(((t1 - t0) / 1000)) $(cat "$work/peak.txt")"
}

# Median and range of a list of numbers.
summary() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {printf "%.2f (%.2f-%.2f)", a[int((NR+1)/2)], a[1], a[NR]}'; }
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Rounds over TOOL..., the first being ours; prints the ratios of ours to each other tool.
compare() {  # LABEL ARCHIVE TOOL...
  local label=$1 archive=$2
  shift 2
  local tools=("$@") n=$#
  declare -A times ratios peak
  for round in $(seq "$rounds"); do
    declare -A this=()
    for i in $(seq 0 $((n - 1))); do
      local tool=${tools[$(((i + round) % n))]} result
      result=$(run_tool "$tool" "$archive" "$work/out/$tool")
      this[$tool]=${result% *}
      times[$tool]+="${this[$tool]} "
      local kib=${result#* }
      if [ -z "${peak[$tool]:-}" ] || [ "$kib" -gt "${peak[$tool]}" ]; then peak[$tool]=$kib; fi
      rm -rf "$work/out/$tool"
    done
    for tool in "${tools[@]:1}"; do
      ratios[$tool]+="$(awk -v a="${this[${tools[0]}]}" -v b="${this[$tool]}" 'BEGIN { print a / b }') "
    done
  done
  for tool in "${tools[@]}"; do
    printf '  %-7s median %7.3f s   peak %6d KiB\n' "$tool" "$(echo "${times[$tool]}" | median | awk '{print $1 / 1e6}')" "${peak[$tool]}"
  done
  for tool in "${tools[@]:1}"; do
    printf '  %s %s/%s: %s\n' "$label" "${tools[0]}" "$tool" "$(echo "${ratios[$tool]}" | summary)"
  done
}

# Extracts with every tool once and compares the trees; true when they are identical.
same_output() {  # ARCHIVE
  local archive=$1 same=0
  for tool in ours bsdtar unzip; do run_tool "$tool" "$archive" "$work/out/$tool" >/dev/null; done
  for tool in bsdtar unzip; do
    if ! diff -r "$work/out/ours" "$work/out/$tool" >"$work/diff-$tool.txt" 2>&1; then
      echo "  OUTPUTS DIFFER: ours and $tool (see $work/diff-$tool.txt): no ratio"
      same=1
    fi
  done
  rm -rf "$work/out"
  return $same
}

echo "cores: $(nproc) (the extraction inflates on $(($(nproc) < 8 ? $(nproc) : 8)) threads); rounds: $rounds"
for name in bench python-locale; do
  archive=$work/$name.signed
  echo "$name: $(describe "$archive")"
  if same_output "$archive"; then compare extraction "$archive" ours bsdtar unzip; fi
  compare verification "$archive" verify sha256
done
echo "small: $(describe "$work/small.signed")"
small=$(run_tool ours "$work/small.signed" "$work/out/small")
rm -rf "$work/out"
echo "  ours peak $((${small#* })) KiB on the small archive (goal: extraction <= 0.40 of bsdtar with 8 cores, peak <= 32768 KiB, verification <= 1.0)"
