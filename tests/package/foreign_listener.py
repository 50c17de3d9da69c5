#!/usr/bin/env python3
"""What another user may run at the stand-in's old address, for the package test.

    foreign_listener.py rewrite|silent LOG PORT

Listens on 127.0.0.1:PORT and writes "ready" on a line of its own once it does. Every
connection it takes has a "connection" line appended to LOG, and every request line it reads
that line. In rewrite mode it answers each request with a page whose every address leads to its
own site, as a relay that rewrites the answers would; in silent mode it never answers and holds
the connection open. It ends on SIGTERM, and by itself after five minutes, so that it never
outlives the test.
"""

import signal
import socketserver
import sys
import threading

MAX_HEAD = 64 * 1024
LIFETIME_SECONDS = 300
PAGE = (
    b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>\n"
    + b"".join(
        b'<a href="http://other-user.example/%d">Chosen for you %d</a><br>\n' % (i, i)
        for i in range(50)
    )
    + b"</body></html>\n"
)


class Handler(socketserver.BaseRequestHandler):
    def log(self, line):
        with self.server.lock:
            with open(self.server.log, "ab") as log:
                log.write(line + b"\n")

    def handle(self):
        self.log(b"connection")
        if self.server.mode == "silent":
            self.server.stopped.wait(LIFETIME_SECONDS)
            return
        self.request.settimeout(30)
        head = b""
        while b"\r\n\r\n" not in head and len(head) < MAX_HEAD:
            chunk = self.request.recv(4096)
            if not chunk:
                break
            head += chunk
        if head:
            self.log(head.split(b"\r\n", 1)[0])
            self.request.sendall(PAGE)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    mode, log, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    server = Server(("127.0.0.1", port), Handler)
    server.mode, server.log, server.lock = mode, log, threading.Lock()
    server.stopped = threading.Event()

    def stop(*_):
        server.stopped.set()
        threading.Thread(target=server.shutdown).start()

    signal.signal(signal.SIGTERM, stop)
    timer = threading.Timer(LIFETIME_SECONDS, stop)
    timer.daemon = True
    timer.start()
    print("ready", flush=True)
    server.serve_forever()
    server.server_close()


if __name__ == "__main__":
    main()
