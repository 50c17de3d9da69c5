#!/usr/bin/env python3
"""A recording HTTP proxy for the package test.

    recording_proxy.py LOG UPSTREAM

Listens on a free port of 127.0.0.1 and prints it on a line of its own. Each request it gets
has its request line appended to LOG, and is passed on whole to the proxy UPSTREAM, whose answer
goes back to the client: a port of 127.0.0.1, or the path of a Unix-domain socket (the user's
engine stand-in's). It ends on SIGTERM, and by itself after two minutes, so that it never
outlives the test.
"""

import signal
import socket
import socketserver
import sys
import threading

MAX_HEAD = 64 * 1024
LIFETIME_SECONDS = 120


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        self.request.settimeout(30)
        head = b""
        while b"\r\n\r\n" not in head and len(head) < MAX_HEAD:
            chunk = self.request.recv(4096)
            if not chunk:
                return
            head += chunk
        with self.server.lock:
            with open(self.server.log, "ab") as log:
                log.write(head.split(b"\r\n", 1)[0] + b"\n")
        with connect(self.server.upstream) as up:
            up.sendall(head)
            while True:
                chunk = up.recv(65536)
                if not chunk:
                    break
                self.request.sendall(chunk)


def connect(upstream):
    if "/" in upstream:
        up = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        up.settimeout(30)
        up.connect(upstream)
        return up
    return socket.create_connection(("127.0.0.1", int(upstream)), timeout=30)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True


def main():
    log, upstream = sys.argv[1], sys.argv[2]
    server = Server(("127.0.0.1", 0), Handler)
    server.log, server.upstream, server.lock = log, upstream, threading.Lock()
    stop = lambda *_: threading.Thread(target=server.shutdown).start()
    signal.signal(signal.SIGTERM, stop)
    timer = threading.Timer(LIFETIME_SECONDS, stop)
    timer.daemon = True
    timer.start()
    print(server.server_address[1], flush=True)
    server.serve_forever()
    server.server_close()


if __name__ == "__main__":
    main()
