#!/usr/bin/env python3
"""Serves the page's site on 127.0.0.1: the Brotli copy of a file (FILE.br) to a browser that
takes br, else the gzip copy (FILE.gz) to one that takes gzip, else the file itself; the right
types for wasm and the manifest, no stale copies. Prints the address; with --count
FILE it appends the bytes of every answer to FILE (the download a visit costs)."""
import argparse
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
    ".png": "image/png", ".svg": "image/svg+xml", ".json": "application/json", ".webp": "image/webp",
}
# The packed copies the build writes beside a file, in order of preference.
PACKED = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header takes (those not refused with q=0)."""
    taken = set()
    for item in header.split(","):
        name, _, params = item.strip().partition(";")
        quality = params.strip().replace(" ", "")
        if name and quality not in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            taken.add(name.strip().lower())
    return taken


def packed_copy(file, header):
    """(coding, path) of the copy to send for an Accept-Encoding header: (None, file) if none."""
    taken = accepted_encodings(header)
    for coding, suffix in PACKED:
        if coding in taken and os.path.isfile(file + suffix):
            return coding, file + suffix
    return None, file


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
            if relative.startswith("..") or relative.endswith((".gz", ".br")):
                return self.send_error(404)
            file = os.path.join(root, relative)
            if not os.path.isfile(file):
                return self.send_error(404)
            # A copy the browser holds already (the service worker's install asks for each
            # file again) costs a short answer, not the file once more.
            # Each coding of a file is its own copy, with its own tag.
            coding, sent = packed_copy(file, self.headers.get("Accept-Encoding", ""))
            stat = os.stat(file)
            tag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-" + coding if coding else "")
            if self.headers.get("If-None-Match") == tag:
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Vary", "Accept-Encoding")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            with open(sent, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
            if coding:
                self.send_header("Content-Encoding", coding)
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
