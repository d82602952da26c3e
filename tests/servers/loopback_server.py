#!/usr/bin/python3
"""Scriptable loopback HTTP and FTP server for the download tests.

Commands
  loopback_server.py serve --port-file F [--ftp-root DIR] [--default-scenario FILE]
                           [--request-log FILE] [--http-port N] [--lifetime S]
      Runs in the foreground on 127.0.0.1. Writes "http=PORT" and "ftp=PORT" lines to F once
      both listen (port 0 by default: the system picks free ports; a fixed --http-port serves a
      program whose URL is built in). Ends by itself after --lifetime seconds (default 1800).
  loopback_server.py start --port-file F --pid-file P [serve options]
      Starts `serve` detached (its output goes to F.log), returns once F is written.
  loopback_server.py stop --pid-file P
      Ends a server started with `start`.

HTTP control interface (on the same port)
  POST /_control/scenario            body: a JSON scenario; answer: its id (text)
  GET  /_control/count/<id>          number of requests the scenario has seen
  GET  /_control/request/<id>/<n>    raw bytes of its n-th request (0-based), head only
  POST /_control/ftp-file/<name>?size=N   creates an FTP file of N pattern bytes
  GET  /_control/ftp-log/<name>      the command lines of every FTP session that named <name>

Served paths: /s/<id>/<anything> answers with scenario <id>; any other path with the
--default-scenario (404 without one, or while its file is missing or empty). A request line
naming a whole URL (through a proxy) is served the same way, by its path.
The default scenario's file is read afresh for every request, so a test may change it between
runs (a changed file starts its step count anew); its "listen": false closes the HTTP listener,
so that connections are refused, until the file says otherwise (checked every 0.1 s; needs a
fixed --http-port). With --request-log every request head it serves is appended to that file.

Scenario: {"size": N, "file": PATH, "steps": [STEP, ...], "listen": BOOL}
  The body is the file's bytes, else N bytes of the pattern byte(i) = ((i * 2654435761) mod 2^32
  >> 13) & 0xFF. Request k uses steps[k], the last step again once they run out. STEP keys:
    status       status code (default 200; 206 when a Range is honoured; 302 with "location")
    location     adds "Location: <value>"
    headers      list of extra raw header lines, e.g. "Set-Cookie: id=7; Path=/"
    disposition  adds 'Content-Disposition: attachment; filename="<value>"'
    no_length    true: no Content-Length line
    length       claims this Content-Length, whatever the body holds (with stall_after: a
                 large download that stalls)
    range        "honour" (default), "ignore" (200 with the whole body), "wrong_start",
                 "wrong_total", "416"
    drop_after   closes the connection after this many body bytes
    stall_after, stall_ms   sleeps stall_ms after stall_after body bytes, then goes on
    drip         [bytes, ms]: sends the body in pieces of `bytes`, ms apart
    hold_ms      waits this long before answering at all
    raw          sends this text (latin-1) verbatim instead of a reply, then closes
FTP: users "anonymous" (any password) and "user"/"secret", both rooted in --ftp-root (a new
temporary directory by default). A file whose name starts with "drop<N>_" loses its data
connection after N bytes on its first RETR.
"""

import argparse
import json
import os
import re
import shutil
import signal
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import uuid

MAX_REQUEST_HEAD = 65536
MAX_CONTROL_BODY = 1 << 20
MAX_BODY_SIZE = 1 << 30

lock = threading.Lock()
scenarios = {}   # id -> {"scenario": dict, "requests": [bytes]}
ftp_sessions = []  # lists of command lines
default_scenario_path = None
default_entry = None  # {"text": the file's text, "scenario": dict, "requests": [bytes]}
request_log = None


def pattern(start, count):
    out = bytearray(count)
    for k in range(count):
        i = start + k
        out[k] = (((i * 2654435761) & 0xFFFFFFFF) >> 13) & 0xFF
    return bytes(out)


class Body:
    """The scenario's body bytes, read by range without holding all of it for the pattern."""

    def __init__(self, scenario):
        self.path = scenario.get("file")
        if self.path:
            self.size = os.path.getsize(self.path)
        else:
            self.size = min(int(scenario.get("size", 0)), MAX_BODY_SIZE)

    def read(self, start, count):
        if self.path:
            with open(self.path, "rb") as f:
                f.seek(start)
                return f.read(count)
        return pattern(start, count)


def parse_range(head_text):
    m = re.search(r"^Range:\s*bytes=(\d+)-\s*$", head_text, re.I | re.M)
    return int(m.group(1)) if m else None


class HttpHandler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        conn.settimeout(30)
        data = b""
        while b"\r\n\r\n" not in data and len(data) < MAX_REQUEST_HEAD:
            try:
                chunk = conn.recv(4096)
            except OSError:
                return
            if not chunk:
                return
            data += chunk
        end = data.find(b"\r\n\r\n")
        if end < 0:
            return
        head, rest = data[:end + 4], data[end + 4:]
        text = head.decode("latin-1")
        parts = text.split("\r\n", 1)[0].split(" ")
        if len(parts) < 3:
            return
        method, target = parts[0], parts[1]
        path = re.sub(r"^[a-zA-Z]+://[^/]*", "", target)
        if path.startswith("/_control/"):
            self.control(method, path, text, rest)
            return
        m = re.match(r"^/s/([0-9a-f]+)/", path)
        with lock:
            if m and m.group(1) in scenarios:
                entry = scenarios[m.group(1)]
            elif not m:
                entry = current_default()
                if entry is not None and request_log:
                    with open(request_log, "ab") as log:
                        log.write(head)
            else:
                entry = None
            if entry is not None:
                index = len(entry["requests"])
                entry["requests"].append(head)
        if entry is None:
            self.send_all(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        self.serve(entry["scenario"], index, text)

    def send_all(self, data):
        try:
            self.request.sendall(data)
        except OSError:
            pass

    def control(self, method, path, head_text, rest):
        m = re.search(r"^Content-Length:\s*(\d+)", head_text, re.I | re.M)
        length = min(int(m.group(1)), MAX_CONTROL_BODY) if m else 0
        body = rest
        while len(body) < length:
            chunk = self.request.recv(65536)
            if not chunk:
                break
            body += chunk
        status, answer = 200, b""
        if method == "POST" and path == "/_control/scenario":
            scenario = json.loads(body.decode("utf-8"))
            sid = uuid.uuid4().hex
            with lock:
                scenarios[sid] = {"scenario": scenario, "requests": []}
            answer = sid.encode()
        elif (m := re.match(r"^/_control/count/([0-9a-f]+)$", path)):
            with lock:
                answer = str(len(scenarios.get(m.group(1), {"requests": []})["requests"])).encode()
        elif (m := re.match(r"^/_control/request/([0-9a-f]+)/(\d+)$", path)):
            with lock:
                reqs = scenarios.get(m.group(1), {"requests": []})["requests"]
                n = int(m.group(2))
                if n < len(reqs):
                    answer = reqs[n]
                else:
                    status = 404
        elif method == "POST" and (m := re.match(r"^/_control/ftp-file/([\w.()-]+)\?size=(\d+)$", path)):
            size = min(int(m.group(2)), MAX_BODY_SIZE)
            with open(os.path.join(self.server.ftp_root, m.group(1)), "wb") as f:
                for start in range(0, size, 1 << 20):
                    f.write(pattern(start, min(1 << 20, size - start)))
        elif (m := re.match(r"^/_control/ftp-log/([\w.()-]+)$", path)):
            with lock:
                lines = [line for s in ftp_sessions if any(m.group(1) in x for x in s) for line in s]
            answer = ("\n".join(lines) + "\n").encode("latin-1")
        else:
            status = 404
        reason = "OK" if status == 200 else "Not Found"
        self.send_all(("HTTP/1.1 %d %s\r\nContent-Length: %d\r\nConnection: close\r\n\r\n"
                       % (status, reason, len(answer))).encode() + answer)

    def serve(self, scenario, index, head_text):
        steps = scenario.get("steps") or [{}]
        step = steps[min(index, len(steps) - 1)]
        if step.get("hold_ms"):
            time.sleep(step["hold_ms"] / 1000.0)
        if "raw" in step:
            self.send_all(step["raw"].encode("latin-1"))
            return
        body = Body(scenario)
        start, end = 0, body.size
        status = step.get("status")
        lines = []
        asked = parse_range(head_text)
        mode = step.get("range", "honour")
        if "location" in step:
            status = status or 302
            lines.append("Location: " + step["location"])
            start = end = 0
        elif status is not None and status not in (200, 206):
            start = end = 0  # an error reply carries no file
        elif asked is not None and mode != "ignore" and status != 200:
            if mode == "416" or asked >= body.size:
                status = 416
                lines.append("Content-Range: bytes */%d" % body.size)
                start = end = 0
            else:
                status = 206
                first = asked + 1 if mode == "wrong_start" else asked
                total = body.size + 1 if mode == "wrong_total" else body.size
                lines.append("Content-Range: bytes %d-%d/%d" % (first, body.size - 1, total))
                start = asked
        status = status or 200
        if "disposition" in step:
            lines.append('Content-Disposition: attachment; filename="%s"' % step["disposition"])
        lines.extend(step.get("headers", []))
        if not step.get("no_length"):
            lines.append("Content-Length: %d" % step.get("length", end - start))
        head = "HTTP/1.1 %d Status\r\n" % status + "".join(l + "\r\n" for l in lines) + "Connection: close\r\n\r\n"
        self.send_all(head.encode("latin-1"))
        self.send_body(body, start, end, step)

    def send_body(self, body, start, end, step):
        drop = step.get("drop_after")
        stall_after = step.get("stall_after")
        drip = step.get("drip")
        piece = drip[0] if drip else 65536
        sent = 0
        pos = start
        while pos < end:
            count = min(piece, end - pos)
            if drop is not None:
                count = min(count, drop - sent)
            if stall_after is not None and sent < stall_after:
                count = min(count, stall_after - sent)
            if count > 0:
                try:
                    self.request.sendall(body.read(pos, count))
                except OSError:
                    return
                pos += count
                sent += count
            if drop is not None and sent >= drop:
                self.request.shutdown(socket.SHUT_RDWR)
                return
            if stall_after is not None and sent == stall_after:
                time.sleep(step.get("stall_ms", 0) / 1000.0)
                stall_after = None
            if drip:
                time.sleep(drip[1] / 1000.0)


class HttpServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def start_ftp(root):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.filesystems import AbstractedFS
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer
    import logging
    logging.getLogger("pyftpdlib").setLevel(logging.WARNING)

    dropped = set()

    class LimitedFile:
        def __init__(self, f, limit):
            self.f, self.left = f, limit
            self.name = f.name
            self.closed = False

        def read(self, n=-1):
            if self.left <= 0:
                return b""
            n = self.left if n is None or n < 0 else min(n, self.left)
            data = self.f.read(n)
            self.left -= len(data)
            return data

        def seek(self, *a):
            return self.f.seek(*a)

        def close(self):
            self.closed = True
            self.f.close()

    class DropFS(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            m = re.match(r"^drop(\d+)_", os.path.basename(filename))
            if m and "r" in mode:
                with lock:
                    first = filename not in dropped
                    dropped.add(filename)
                if first:
                    return LimitedFile(f, int(m.group(1)))
            return f

    class RecordingHandler(FTPHandler):
        abstracted_fs = DropFS

        def on_connect(self):
            self.lines = []
            with lock:
                ftp_sessions.append(self.lines)

        def pre_process_command(self, line, cmd, arg):
            with lock:
                self.lines.append(line)
            return super().pre_process_command(line, cmd, arg)

    auth = DummyAuthorizer()
    auth.add_user("user", "secret", root, perm="elr")
    auth.add_anonymous(root, perm="elr")
    RecordingHandler.authorizer = auth
    RecordingHandler.passive_ports = None
    server = ThreadedFTPServer(("127.0.0.1", 0), RecordingHandler)
    threading.Thread(target=server.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()
    return server.socket.getsockname()[1]


def current_default():
    """The default scenario as its file says now, or None (no file, empty, not yet whole).
    Called with the lock held."""
    global default_entry
    if not default_scenario_path:
        return None
    try:
        with open(default_scenario_path, encoding="utf-8-sig") as f:
            text = f.read()
    except OSError:
        return None
    if not text.strip():
        return None
    if default_entry is None or default_entry["text"] != text:
        try:
            scenario = json.loads(text)
        except ValueError:
            return None
        default_entry = {"text": text, "scenario": scenario, "requests": []}
    return default_entry


def wants_listener():
    with lock:
        entry = current_default()
    return entry is None or entry["scenario"].get("listen", True) is not False


def open_http(port, root):
    # A fixed port may still be held for a moment by a server that is ending.
    for attempt in range(50):
        try:
            http = HttpServer(("127.0.0.1", port), HttpHandler)
            break
        except OSError:
            if port == 0 or attempt == 49:
                raise
            time.sleep(0.1)
    http.ftp_root = root
    threading.Thread(target=http.serve_forever, daemon=True).start()
    return http


def serve(args):
    global default_scenario_path, request_log
    default_scenario_path = args.default_scenario
    request_log = args.request_log
    own_root = not args.ftp_root
    root = args.ftp_root or tempfile.mkdtemp(prefix="vantrel-ftp-")

    def remove_own_root():
        if own_root:
            shutil.rmtree(root, ignore_errors=True)

    def end(*_):
        remove_own_root()
        os._exit(0)

    # A folder of our own making goes with the server, however it ends.
    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    threading.Timer(args.lifetime, end).start()
    try:
        http = open_http(args.http_port, root)
        port = http.server_address[1]
        ftp_port = start_ftp(root)
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("http=%d\nftp=%d\n" % (port, ftp_port))
        os.replace(tmp, args.port_file)
        # The listener closes while the default scenario says "listen": false, and opens again after.
        while True:
            time.sleep(0.1)
            wanted = wants_listener()
            if http is not None and not wanted:
                http.shutdown()
                http.server_close()
                http = None
            elif http is None and wanted:
                try:
                    http = open_http(port, root)
                except OSError:
                    pass
    finally:
        remove_own_root()


def recorded_server(pid_file):
    """The pid in PID_FILE if it is a `serve` of this script still running, else None."""
    try:
        with open(pid_file) as f:
            pid = int(f.read().strip())
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            argv = f.read().split(b"\0")
    except (OSError, ValueError):
        return None
    script = os.path.abspath(__file__).encode()
    return pid if script in argv and b"serve" in argv else None


def end_recorded_server(pid_file):
    """Ends the server recorded in PID_FILE, if any, and waits until it is gone."""
    pid = recorded_server(pid_file)
    if pid is not None:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
        for _ in range(200):
            if recorded_server(pid_file) is None:
                break
            time.sleep(0.05)
    try:
        os.unlink(pid_file)
    except FileNotFoundError:
        pass


def start(args, rest):
    # A start again (ctest --repeat runs the fixture once per round) replaces the earlier server.
    end_recorded_server(args.pid_file)
    try:
        os.unlink(args.port_file)
    except FileNotFoundError:
        pass
    log = open(args.port_file + ".log", "w")
    proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", "--port-file", args.port_file] + rest,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    with open(args.pid_file, "w") as f:
        f.write(str(proc.pid))
    for _ in range(200):
        if os.path.exists(args.port_file):
            return 0
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    sys.stderr.write("loopback server did not start, see %s.log\n" % args.port_file)
    return 1


def stop(args):
    end_recorded_server(args.pid_file)
    return 0


def main():
    parser = argparse.ArgumentParser(description="loopback HTTP/FTP test server")
    parser.add_argument("command", choices=["serve", "start", "stop"])
    parser.add_argument("--port-file")
    parser.add_argument("--pid-file")
    parser.add_argument("--ftp-root")
    parser.add_argument("--default-scenario")
    parser.add_argument("--request-log")
    parser.add_argument("--http-port", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=1800)
    args, rest = parser.parse_known_args()
    if args.command == "serve":
        serve(args)
        return 0
    if args.command == "start":
        forwarded = []
        for name in ("ftp_root", "default_scenario", "request_log"):
            value = getattr(args, name)
            if value:
                forwarded += ["--" + name.replace("_", "-"), os.path.abspath(value)]
        forwarded += ["--http-port", str(args.http_port), "--lifetime", str(args.lifetime)]
        return start(args, forwarded + rest)
    return stop(args)


if __name__ == "__main__":
    sys.exit(main())
