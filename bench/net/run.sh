#!/usr/bin/env bash
# Download benchmark: the service with the updater's settings (updater/task_settings: one
# connection, 10240-byte receives) against curl, fetching the same file from nginx on
# 127.0.0.1, alternately, several rounds.
# Both downloads are compared with the served file each round (a round whose output differs is
# reported, and no ratio), the order turns each round, and times come from the shell's
# microsecond clock.
# Reports the wall-time ratio (service / curl, median of the rounds' ratios, with their range),
# each one's peak RSS, the service's peak RSS on a small file (memory must not grow with the
# size), and the speed limit's accuracy. Uses build/native (configures and builds fetch_bench there if needed).
#   bench/net/run.sh [rounds] [size_MiB]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-5}
size_mib=${2:-256}
build=$here/build/native
bench=$build/bench/net/fetch_bench
if [ ! -x "$bench" ]; then
  (cd "$here" && cmake --preset native >/dev/null && cmake --build --preset native --target fetch_bench >/dev/null)
fi
for tool in nginx curl /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done

work=$(mktemp -d /tmp/vantrel-net-bench.XXXXXX)
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www/soft" "$work/logs" "$work/out"
chmod 755 "$work" "$work/www" "$work/www/soft"  # nginx's worker runs as another user
head -c $((size_mib * 1024 * 1024)) /dev/urandom >"$work/www/soft/vantrelclip.zip"
head -c $((16 * 1024 * 1024)) /dev/urandom >"$work/www/soft/small.zip"
rate=16384
head -c $((rate * 12)) /dev/urandom >"$work/www/soft/limited.zip"
chmod 644 "$work/www/soft/"*
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 64; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $work/logs;
  proxy_temp_path $work/logs;
  fastcgi_temp_path $work/logs;
  uwsgi_temp_path $work/logs;
  scgi_temp_path $work/logs;
  server {
    listen 127.0.0.1:$port;
    root $work/www;
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" &
nginx_pid=$!
for _ in $(seq 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$port/soft/small.zip" && break
  sleep 0.05
done
base=http://127.0.0.1:$port/soft

# One timed run: prints "seconds peak_kib" (wall time in microseconds' precision, peak RSS
# from GNU time).
timed() {
  local t0=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/time.txt" "$@" >"$work/run.txt" 2>&1 || { cat "$work/run.txt" >&2; exit 1; }
  local t1=$EPOCHREALTIME
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", b - a}') $(tail -n1 "$work/time.txt")"
}

ours=() theirs=() ratios=() ours_rss=0 theirs_rss=0 differs=0
service_run() {
  read -r s m < <(timed "$bench" "$base/vantrelclip.zip" "$work/out/a.zip")
  ours+=("$s")
  if [ "$m" -gt "$ours_rss" ]; then ours_rss=$m; fi
}
curl_run() {
  read -r s m < <(timed curl -s -o "$work/out/b.zip" "$base/vantrelclip.zip")
  theirs+=("$s")
  if [ "$m" -gt "$theirs_rss" ]; then theirs_rss=$m; fi
}
for r in $(seq "$rounds"); do
  rm -f "$work/out/"*
  # The order turns each round, so that neither tool always meets a warm or a cold cache.
  if [ $((r % 2)) -eq 1 ]; then service_run; curl_run; else curl_run; service_run; fi
  # Both downloads must be the served file, byte for byte, or the round's times mean nothing.
  for out in a b; do
    cmp -s "$work/out/$out.zip" "$work/www/soft/vantrelclip.zip" || { echo "round $r: $out.zip differs from the served file"; differs=1; }
  done
  ratios+=("$(awk -v a="${ours[-1]}" -v b="${theirs[-1]}" 'BEGIN {printf "%.3f", a / b}')")
  echo "round $r: service ${ours[-1]} s, curl ${theirs[-1]} s, ratio ${ratios[-1]}"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
spread() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.2f-%.2f", lo, hi}'; }
mo=$(median "${ours[@]}")
mt=$(median "${theirs[@]}")
read -r _ small_rss < <(timed "$bench" "$base/small.zip" "$work/out/s.zip")
limited=$("$bench" "$base/limited.zip" "$work/out/l.zip" "$rate")
steady=$(sed -n 's/.*steady_bps=\([0-9]*\).*/\1/p' <<<"$limited")

echo "file: ${size_mib} MiB over loopback from nginx, $rounds rounds"
if [ "$differs" -eq 0 ]; then
  echo "median wall time: service $mo s, curl $mt s, ratio $(awk -v r="$(median "${ratios[@]}")" 'BEGIN {printf "%.2f", r}') ($(spread "${ratios[@]}"), the median of the rounds' ratios)"
else
  echo "median wall time: service $mo s, curl $mt s; no ratio: the downloads differ"
fi
echo "peak RSS: service $ours_rss KiB (16 MiB file: $small_rss KiB), curl $theirs_rss KiB"
echo "speed limit $rate B/s: steady rate $steady B/s ($(awk -v a="$steady" -v b="$rate" 'BEGIN {printf "%+.1f", (a - b) * 100 / b}') %); $limited"
