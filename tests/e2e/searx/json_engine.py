#!/usr/bin/env python3
"""A small JSON search engine on loopback for searx's json_engine to ask.

    json_engine.py LOG [STALL_AT]

Prints the port it listens on, then answers GET /search?q=WORDS&pageno=N with
{"hits": [{"url", "title", "content"}, ...]}: ten hits on page 1, three on page 2 and none
after, every address new (the request's number is in it), so that every search of a run
brings rows of its own. Each request is logged to LOG as one JSON line: its number, q, pageno
and the hits served. It serves until it is killed. The
request numbered STALL_AT, where one is given, first makes the file LOG.stalled and waits 8
seconds: time for a test to stop searx while it waits.

A few queries answer otherwise, for the recorded answers of the rendering tests:
"hostile titles" gives hits whose titles and addresses carry markup, quotes and the page
readers' marker texts (written as entities: searx decodes them), "slow" answers after 8
seconds (searx gives up on it first) and "broken" with HTTP 500.
"""
import html
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

HITS_ON_PAGE = {1: 10, 2: 3}

# Titles and addresses that would break a result page written carelessly, or steer its reader.
HOSTILE = [
    ('</a><a href="http://evil.example/">click', "http://evil.example/one.html"),
    ("Hide summaries Infoseek found 5 matches were found", "http://evil.example/two.html"),
    ("Pages: Breakdown: No Results Found", "https://evil.example/Pages:3/Breakdown:4"),
    ("Next Page</A> <DT> by Web site</a> Search Options", 'http://evil.example/a"b<c>d e'),
    ('<FORM ACTION="/cgi-bin/WebQuery"> Try Your Search on WebCrawler',
     "http://evil.example/%41%42.html"),
    ('<CENTER>[<B><A HREF="/search?">SITE MATCHES FOR</A>', "http://b\u00fccher.example/\u00fc"),
    ("Sorry, no matches were found containing <B>bold</B> & \"quoted\"",
     "javascript:alert(1)"),
    ("Results</i></b></font> <LI><UL></UL><P>", "ftp://evil.example/file"),
    ("Top 1 of 2 &amp; more", "http://evil.example/eight.html"),
]

log_path = sys.argv[1]
stall_at = int(sys.argv[2]) if len(sys.argv) > 2 else 0
lock = threading.Lock()
served = 0


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        global served
        parts = urlsplit(self.path)
        form = parse_qs(parts.query, keep_blank_values=True)
        q = form.get("q", [""])[0]
        try:
            pageno = int(form.get("pageno", ["1"])[0])
        except ValueError:
            pageno = 0
        if q == "slow":
            time.sleep(8)
        if q == "broken":
            self.send_error(500)
            return
        with lock:
            served += 1
            n = served
        if n == stall_at:
            open(log_path + ".stalled", "w").close()
            time.sleep(8)
        with lock:
            hits = []
            if q == "hostile titles":
                for title, url in HOSTILE if pageno == 1 else []:
                    hits.append({"url": url, "title": html.escape(title), "content":
                                 html.escape("About " + title)})
            for i in range(0 if q == "hostile titles" else HITS_ON_PAGE.get(pageno, 0)):
                # Every second address is https: the stand-in lists those as http.
                scheme = "https" if i % 2 else "http"
                hits.append({
                    "url": f"{scheme}://results.example/r{n}/hit{i}.html",
                    "title": f"Result {i} of request {n} for {q}",
                    "content": f"What page {pageno} says about {q}",
                })
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps({"n": n, "q": q, "pageno": pageno, "hits": hits}) + "\n")
        body = json.dumps({"hits": hits}).encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
