#!/usr/bin/python3
"""Serves the browser build's page folder as a web server would: the right types, the gzip copy
when the browser takes gzip, and no caching of the service worker script.

    serve.py --root build/web/page [--host 127.0.0.1] [--port 8080]
"""
import argparse
import http.server
import os
import pathlib
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".webp": "image/webp",
}


class Handler(http.server.BaseHTTPRequestHandler):
    root = pathlib.Path(".")
    server_version = "frontline"

    def do_HEAD(self):
        self.serve(body=False)

    def do_GET(self):
        self.serve(body=True)

    def serve(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        # Only files inside the root, by name: no "..", no hidden files, no folders.
        parts = [p for p in path.split("/") if p]
        if any(p.startswith(".") for p in parts):
            return self.send_error(404)
        file = self.root.joinpath(*parts) if parts else self.root / "index.html"
        try:
            file.resolve().relative_to(self.root.resolve())
        except ValueError:
            return self.send_error(404)
        if not file.is_file() or file.suffix == ".gz":
            return self.send_error(404)
        gz = file.with_name(file.name + ".gz")
        use_gz = gz.is_file() and "gzip" in self.headers.get("Accept-Encoding", "")
        data = (gz if use_gz else file).read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(file.suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        if use_gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body:
            self.wfile.write(data)

    def log_message(self, fmt, *args):
        if os.environ.get("FL_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", required=True)
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    args = ap.parse_args()
    root = pathlib.Path(args.root)
    if not (root / "index.html").is_file():
        sys.exit(f"serve: {root} has no index.html; build it with ./dev web")
    Handler.root = root
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {args.host}:{args.port} ({e.strerror})")
    host, port = server.server_address[:2]
    print(f"frontline: serving {root} at http://{host}:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
