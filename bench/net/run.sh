#!/usr/bin/env bash
# Download benchmark: the service with the updater's settings (updater/task_settings: one
# connection, 10240-byte receives) against curl, fetching the same file from nginx on
# 127.0.0.1, alternately, several rounds.
# Reports the wall-time ratio (service / curl, median of the rounds), each one's peak RSS, the
# service's peak RSS on a small file (memory must not grow with the size), and the speed
# limit's accuracy. Uses build/native (configures and builds fetch_bench there if needed).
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

ours=() theirs=() ours_rss=0 theirs_rss=0
for r in $(seq "$rounds"); do
  rm -f "$work/out/"*
  read -r s m < <(timed "$bench" "$base/vantrelclip.zip" "$work/out/a.zip")
  cmp -s "$work/out/a.zip" "$work/www/soft/vantrelclip.zip" || { cat "$work/run.txt" >&2; echo "service: file differs" >&2; exit 1; }
  ours+=("$s"); [ "$m" -gt "$ours_rss" ] && ours_rss=$m
  read -r s m < <(timed curl -s -o "$work/out/b.zip" "$base/vantrelclip.zip")
  theirs+=("$s"); [ "$m" -gt "$theirs_rss" ] && theirs_rss=$m
  echo "round $r: service ${ours[-1]} s, curl ${theirs[-1]} s"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
mo=$(median "${ours[@]}")
mt=$(median "${theirs[@]}")
read -r _ small_rss < <(timed "$bench" "$base/small.zip" "$work/out/s.zip")
limited=$("$bench" "$base/limited.zip" "$work/out/l.zip" "$rate")
steady=$(sed -n 's/.*steady_bps=\([0-9]*\).*/\1/p' <<<"$limited")

echo "file: ${size_mib} MiB over loopback from nginx, $rounds rounds"
echo "median wall time: service $mo s, curl $mt s, ratio $(awk -v a="$mo" -v b="$mt" 'BEGIN {printf "%.2f", a / b}')"
echo "peak RSS: service $ours_rss KiB (16 MiB file: $small_rss KiB), curl $theirs_rss KiB"
echo "speed limit $rate B/s: steady rate $steady B/s ($(awk -v a="$steady" -v b="$rate" 'BEGIN {printf "%+.1f", (a - b) * 100 / b}') %); $limited"
