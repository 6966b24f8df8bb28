#!/usr/bin/env python3
"""Serves the page's site on 127.0.0.1: the gzip copy of a file to a browser that takes gzip,
the right types for wasm and the manifest, no stale copies. Prints the address; with --count
FILE it appends the bytes of every answer to FILE (the download a visit costs)."""
import argparse
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
    ".png": "image/png", ".svg": "image/svg+xml", ".json": "application/json",
}


def make_handler(root, count_file):
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            pass

        def do_HEAD(self):
            self.answer(with_body=False)

        def do_GET(self):
            self.answer(with_body=True)

        def answer(self, with_body):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            if path.endswith("/"):
                path += "index.html"
            relative = os.path.normpath(path.lstrip("/"))
            if relative.startswith("..") or relative.endswith(".gz"):
                return self.send_error(404)
            file = os.path.join(root, relative)
            if not os.path.isfile(file):
                return self.send_error(404)
            # A copy the browser holds already (the service worker's install asks for each
            # file again) costs a short answer, not the file once more.
            stat = os.stat(file)
            tag = '"%x-%x"' % (stat.st_mtime_ns, stat.st_size)
            if self.headers.get("If-None-Match") == tag:
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            packed = file + ".gz"
            gzip_ok = "gzip" in self.headers.get("Accept-Encoding", "")
            use_packed = gzip_ok and os.path.isfile(packed)
            with open(packed if use_packed else file, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
            if use_packed:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            # Always asked again: the service worker keeps the offline copy, not the HTTP cache.
            self.send_header("Cache-Control", "no-cache")
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            if not with_body:
                return
            self.wfile.write(body)
            if count_file:
                with lock, open(count_file, "a") as out:
                    out.write("%d %s\n" % (len(body), relative))

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--count")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(args.root, args.count))
    print("Serving Candy Harvest at http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
