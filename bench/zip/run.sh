#!/usr/bin/env bash
# Benchmark of the extraction and the verification (native build), against peer tools:
# extraction vs `bsdtar -xf` and Info-ZIP `unzip -q`, verification vs `openssl dgst -sha256`
# of the same file; peak memory by /usr/bin/time. Not a test: it prints ratios.
#   bench/zip/run.sh [rounds]        (default 5; the archive is built once and kept)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-5}
cd "$here"
work=$here/build/bench-zip
mkdir -p "$work"

cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target zip_bench vantrel-sign >/dev/null
bench=$here/build/native/bench/zip/zip_bench
sign=$here/build/native/tools/sign/vantrel-sign

# ~300 MB in ~6000 files, in folders: the documentation tree and Wine's DLLs.
make_archive() {  # OUTPUT MAX-BYTES
  python3 - "$1" "$2" <<'PY'
import os, sys, zipfile
out, cap = sys.argv[1], int(sys.argv[2])
roots = ["/usr/share/doc", "/usr/lib/i386-linux-gnu/wine", "/usr/lib/x86_64-linux-gnu/wine", "/usr/include"]
max_files = 6000 * cap // 300000000
total = count = 0
with zipfile.ZipFile(out + ".tmp", "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
    for root in roots:
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            # A folder entry before the files inside it: the extraction makes no folder for a file.
            z.write(folder, os.path.relpath(folder, "/usr").replace(os.sep, "/") + "/")
            for name in sorted(files):
                path = os.path.join(folder, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                size = os.path.getsize(path)
                if total + size > cap or count >= max_files:
                    continue
                z.write(path, os.path.relpath(path, "/usr").replace(os.sep, "/"))
                total += size
                count += 1
os.replace(out + ".tmp", out)
print(f"{out}: {count} files, {total / 1e6:.0f} MB uncompressed")
PY
}
for spec in "large:300000000" "small:30000000"; do
  name=${spec%%:*}
  [ -f "$work/$name.zip" ] || make_archive "$work/$name.zip" "${spec#*:}"
done
if [ ! -f "$work/key.hex" ]; then
  rm -f "$work/key.pem"
  "$sign" keygen --private "$work/key.pem" --public "$work/key.hex" >/dev/null
fi
for name in large small; do
  [ -f "$work/$name.signed" ] || { cp "$work/$name.zip" "$work/$name.tmp" && "$sign" sign --private "$work/key.pem" "$work/$name.tmp" >/dev/null && mv "$work/$name.tmp" "$work/$name.signed"; }
done
key=$(cat "$work/key.hex")
echo "archive: $(du -h "$work/large.signed" | cut -f1), $(unzip -Z1 "$work/large.signed" | wc -l) entries"

# Runs a command under /usr/bin/time; prints "seconds peak-KiB".
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
  cat "$work/time.txt"
}
declare -A seconds memory
record() {  # NAME "seconds kib" (empty: the run failed)
  [ -n "$2" ] || exit 1
  seconds[$1]+="${2% *} "
  local kib=${2#* }
  if [ -z "${memory[$1]:-}" ] || [ "$kib" -gt "${memory[$1]}" ]; then memory[$1]=$kib; fi
}
fresh() { rm -rf "$work/out"; mkdir -p "$work/out"; sync; }

for round in $(seq "$rounds"); do
  fresh; record ours "$(measure "$bench" unzip "$work/large.signed" "$work/out/program")"
  fresh; mkdir -p "$work/out/program"; record bsdtar "$(measure bsdtar -xf "$work/large.signed" -C "$work/out/program")"
  fresh; record unzip "$(measure unzip -q "$work/large.signed" -d "$work/out/program")"
  record verify "$(measure "$bench" verify "$work/large.signed" "$key")"
  record sha256 "$(measure openssl dgst -sha256 "$work/large.signed")"
  fresh; record ours_small "$(measure "$bench" unzip "$work/small.signed" "$work/out/program")"
  echo "round $round done"
done
rm -rf "$work/out"

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for k in ours bsdtar unzip verify sha256 ours_small; do
  m=$(echo "${seconds[$k]}" | median)
  printf '%-11s median %6.2f s   peak %6d KiB\n' "$k" "$m" "${memory[$k]}"
  eval "med_$k=$m"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "extraction ours/bsdtar:  $(ratio "$med_ours" "$med_bsdtar")   (goal <= 1.0)"
echo "extraction ours/unzip:   $(ratio "$med_ours" "$med_unzip")"
echo "verification/sha256:     $(ratio "$med_verify" "$med_sha256")   (goal <= 1.2)"
echo "peak memory, 300 MB vs 30 MB archive: ${memory[ours]} KiB vs ${memory[ours_small]} KiB   (goal < 16384, same)"
