#!/usr/bin/env python3
"""The update server of the end-to-end tests and the demo: serves /soft/vantrelclip.zip on a
fixed 127.0.0.1 port (the updater under test has it built in), as the scenario file says.

    update_server.py --port PORT --dir DIR [--pid-file FILE]

DIR/scenario.txt holds key=value lines, read afresh for every connection:
    archive=PATH     the file to serve (a path of this host); missing: 404
    status=N         answer this status with a short body instead of the archive
    listen=0         close the listening socket (connections are refused) until listen=1 again
    delay_ms=N       wait this long before the reply's head
    drip_bytes=N     send the body in pieces of N bytes ...
    drip_ms=N        ... every N milliseconds (both 0: all at once)
Every request head is appended to DIR/requests.log, a blank line after each.
"""
import argparse
import os
import pathlib
import socket
import sys
import threading
import time

MAX_HEAD = 16 * 1024  # a request head larger than this is dropped


def read_scenario(directory: pathlib.Path) -> dict:
    scenario = {}
    try:
        text = (directory / "scenario.txt").read_text(encoding="utf-8-sig")
    except OSError:
        return scenario
    for line in text.splitlines():
        key, sep, value = line.strip().partition("=")
        if sep:
            scenario[key.strip()] = value.strip()
    return scenario


def serve_connection(conn: socket.socket, directory: pathlib.Path, log_lock: threading.Lock) -> None:
    with conn:
        conn.settimeout(30)
        head = b""
        while b"\r\n\r\n" not in head and len(head) < MAX_HEAD:
            chunk = conn.recv(4096)
            if not chunk:
                return
            head += chunk
        with log_lock, open(directory / "requests.log", "ab") as log:
            log.write(head.split(b"\r\n\r\n", 1)[0] + b"\r\n\r\n")
        scenario = read_scenario(directory)
        time.sleep(int(scenario.get("delay_ms", "0")) / 1000.0)
        status = int(scenario.get("status", "200"))
        archive = scenario.get("archive", "")
        if status == 200 and (not archive or not os.path.isfile(archive)):
            status = 404
        if status != 200:
            body = b"not here\r\n"
            conn.sendall(b"HTTP/1.1 %d Error\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s"
                         % (status, len(body), body))
            return
        data = pathlib.Path(archive).read_bytes()
        length = int(scenario.get("length", len(data)))
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: %d\r\n"
                     b"Connection: close\r\n\r\n" % length)
        if "stall_after" in scenario:
            conn.sendall(data[:int(scenario["stall_after"])])
            while True:
                try:
                    if not conn.recv(4096):
                        return
                except socket.timeout:
                    continue
                except OSError:
                    return
        piece = int(scenario.get("drip_bytes", "0"))
        pause = int(scenario.get("drip_ms", "0")) / 1000.0
        if piece <= 0:
            conn.sendall(data)
            return
        for start in range(0, len(data), piece):
            conn.sendall(data[start:start + piece])
            time.sleep(pause)


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--pid-file")
    args = parser.parse_args()
    directory = pathlib.Path(args.dir)
    directory.mkdir(parents=True, exist_ok=True)
    if args.pid_file:
        pathlib.Path(args.pid_file).write_text(str(os.getpid()))
    log_lock = threading.Lock()
    listener = None
    while True:
        wanted = read_scenario(directory).get("listen", "1") != "0"
        if wanted and listener is None:
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            listener.bind(("127.0.0.1", args.port))
            listener.listen(16)
            listener.settimeout(0.1)
        elif not wanted and listener is not None:
            listener.close()
            listener = None
        if listener is None:
            time.sleep(0.1)
            continue
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        threading.Thread(target=serve_connection, args=(conn, directory, log_lock), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
