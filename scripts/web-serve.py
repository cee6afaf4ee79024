#!/usr/bin/env python3
"""Serves the web build (build/web) the way a phone should get it.

Beside each file the build writes its brotli (.br) and gzip (.gz) copies;
this sends the smallest one the browser accepts, with Content-Encoding and
Vary. The types are set for the browser's fast paths (application/wasm lets
it compile while downloading). Files named after their build's content hash
(nursery-<hash>.js/.wasm) never change, so they are cached for a year; the
rest (the page, the service worker, the manifest, the icons) are revalidated
on every visit, which costs a 304 when nothing changed.

  web-serve.py [--port N] [--dir DIR]     port 0 picks a free one
It prints the address it serves on first, as one line.
"""
import argparse
import email.utils
import http.server
import os
import re
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}
HASHED = re.compile(r"^/nursery-[0-9a-f]{8,}\.(js|wasm)$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # one connection for all the page's files

    def log_message(self, fmt, *args):
        if os.environ.get("NURSERY_SERVE_LOG"):
            super().log_message(fmt, *args)

    def accepted(self):
        names = set()
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.partition(";")
            q = params.strip()
            try:
                weight = float(q[2:]) if q.startswith("q=") else 1.0
            except ValueError:
                weight = 0.0
            if weight > 0:
                names.add(name.strip().lower())
        return names

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the slash
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "Not found")
            return None
        url = self.path.split("?", 1)[0]
        accepted = self.accepted()
        body, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                body, encoding = path + suffix, name
                break
        stat = os.stat(body)
        if self.not_modified(stat):
            return None
        f = open(body, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        # Every file has compressed copies or could have: caches keep them apart.
        self.send_header("Vary", "Accept-Encoding")
        if HASHED.match(url):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def not_modified(self, stat):
        since = self.headers.get("If-Modified-Since")
        if not since:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False
        if int(stat.st_mtime) > when:
            return False
        self.send_response(304)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser dropping a connection it no longer needs is no fault.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Serves the web build.")
    parser.add_argument("--port", type=int, default=int(os.environ.get("PORT", 8000)))
    parser.add_argument("--dir", default=os.path.join(here, "..", "build", "web"))
    args = parser.parse_args()
    root = os.path.abspath(args.dir)

    def handler(*a, **kw):
        return Handler(*a, directory=root, **kw)

    server = Server(("127.0.0.1", args.port), handler)
    port = server.server_address[1]
    print(f"The game is at http://127.0.0.1:{port}/ (open it on a phone-sized window; Ctrl-C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
