#!/usr/bin/env python3
"""Serves the built page (build/web/site) as a static server for it should: the compressed copy the
browser takes (.br, else .gz, built beside every file), the right types, files whose names carry their
content digest cached for a year and the others revalidated (ETag), and the page's
Content-Security-Policy. --cert/--key serve HTTPS. --log prints one line a response with the bytes
sent, which the page's tests add up."""
import argparse
import email.utils
import hashlib
import http.server
import os
import re
import ssl
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
}
# Text-like files are built with .br and .gz beside them; pictures already compressed are not.
DIGEST_NAME = re.compile(r"\.[0-9a-f]{16}\.[a-z0-9]+$")
CSP = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
       "img-src 'self' blob: data:; font-src 'self'; connect-src 'self'; worker-src 'self'; "
       "manifest-src 'self'; media-src 'self' blob:; object-src 'none'; base-uri 'self'; form-action 'none'; "
       "frame-ancestors 'none'")


def make_handler(root, log):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "hazine-web"

        def log_message(self, *args):
            pass

        def do_HEAD(self):
            self.answer(send_body=False)

        def do_GET(self):
            self.answer(send_body=True)

        def resolve(self):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            try:
                path = http.server.urllib.parse.unquote(path, errors="strict")
            except UnicodeDecodeError:
                return None
            if path.endswith("/"):
                path += "index.html"
            full = os.path.realpath(os.path.join(root, path.lstrip("/")))
            if not full.startswith(root + os.sep) or not os.path.isfile(full):
                return None
            return full

        def pick_encoding(self, full):
            accepted = [p.split(";")[0].strip() for p in self.headers.get("Accept-Encoding", "").split(",")]
            for name, suffix in (("br", ".br"), ("gzip", ".gz")):
                if name in accepted and os.path.isfile(full + suffix):
                    return name, full + suffix
            return None, full

        def answer(self, send_body):
            full = self.resolve()
            if full is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                self.note(404, 0, None)
                return
            encoding, served = self.pick_encoding(full)
            stat = os.stat(served)
            tag = '"%s"' % hashlib.sha1(("%s|%d|%d" % (served, stat.st_size, stat.st_mtime_ns)).encode()).hexdigest()[:20]
            name = os.path.basename(full)
            cache = "public, max-age=31536000, immutable" if DIGEST_NAME.search(name) else "no-cache"
            if self.headers.get("If-None-Match") == tag:
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Cache-Control", cache)
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                self.note(304, 0, None)
                return
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(stat.st_size))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", cache)
            self.send_header("ETag", tag)
            self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
            self.send_header("X-Content-Type-Options", "nosniff")
            if name.endswith(".html"):
                self.send_header("Content-Security-Policy", CSP)
            self.end_headers()
            sent = 0
            if send_body:
                with open(served, "rb") as f:
                    while True:
                        chunk = f.read(65536)
                        if not chunk:
                            break
                        self.wfile.write(chunk)
                        sent += len(chunk)
            self.note(200, sent, encoding)

        def note(self, status, sent, encoding):
            if log:
                print("served %d %d %s %s" % (status, sent, encoding or "identity", self.path), flush=True)

    return Handler


def main():
    parser = argparse.ArgumentParser(description="Serve the built page.")
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="0.0.0.0")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--log", action="store_true")
    args = parser.parse_args()
    root = os.path.realpath(args.dir)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), make_handler(root, args.log))
    server.daemon_threads = True
    scheme = "http"
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    print("listening %s %d" % (scheme, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
