#!/usr/bin/env bash
# Starts or stops the end-to-end update server (a ctest fixture).
#   update_server.sh start|stop DIR PORT
set -euo pipefail
cmd=$1 dir=$2 port=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python=${VANTREL_PYTHON:-/usr/bin/python3}
mkdir -p "$dir"
case "$cmd" in
  start)
    [ -f "$dir/server.pid" ] && kill "$(cat "$dir/server.pid")" 2>/dev/null || true
    : >"$dir/scenario.txt"
    setsid "$python" "$here/update_server.py" --port "$port" --dir "$dir" --pid-file "$dir/server.pid" \
      </dev/null >"$dir/server.log" 2>&1 &
    for _ in $(seq 100); do
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && exit 0
      sleep 0.1
    done
    echo "update server did not start on port $port" >&2; cat "$dir/server.log" >&2; exit 1 ;;
  stop)
    [ -f "$dir/server.pid" ] && kill "$(cat "$dir/server.pid")" 2>/dev/null || true
    rm -f "$dir/server.pid" ;;
esac
