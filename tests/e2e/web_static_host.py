# SPDX-License-Identifier: GPL-2.0-or-later
"""The site on 127.0.0.1 as a static host serves it, with the headers the
README asks of one: each file's Content-Type (application/wasm for the
wasm), its gzip copy (NAME.gz beside it) to a browser that takes gzip,
other text compressed on the way as hosts do, and caching by the file's
digest: an ETag of its SHA-256, `Cache-Control: no-cache` (the browser
asks each time and is told "not modified" while the file stays), for
the audits and the WebKit tests.

    host = StaticHost(site_dir)
    host.origin            # http://127.0.0.1:PORT
    host.hold("pelomir.wasm")   # its requests wait ...
    host.release()              # ... until now
    host.hold("index.html", after=b"<div id=")   # its first part comes,
                                # the rest waits for release()
    host.close()
"""

import gzip
import hashlib
import http.server
import threading
import urllib.parse
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}
COMPRESSED_TYPES = (".html", ".css", ".js", ".wasm", ".webmanifest", ".txt")


def takes_gzip(header):
    """Whether an Accept-Encoding header lets gzip through (q=0 refuses)."""
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        if name.strip().lower() in ("gzip", "*"):
            quality = params.strip()
            return not (quality.startswith("q=") and
                        float(quality[2:] or 0) == 0)
    return False


class StaticHost:
    def __init__(self, directory):
        self.directory = Path(directory).resolve()
        self.requests = []
        self.held = set()
        self.held_after = None
        self.go = threading.Event()
        self.go.set()
        host = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_HEAD(self):
                self.answer(body=False)

            def do_GET(self):
                self.answer(body=True)

            def answer(self, body):
                path = urllib.parse.unquote(self.path.split("?", 1)[0])
                name = path.lstrip("/") or "index.html"
                if name.endswith("/"):
                    name += "index.html"
                file = (host.directory / name).resolve()
                if host.directory not in file.parents or not file.is_file() \
                        or file.suffix == ".gz":
                    self.send_error(404)
                    return
                cut = None
                data = file.read_bytes()
                if name in host.held:
                    if host.held_after is None:
                        host.go.wait(60)
                    else:
                        cut = data.find(host.held_after)
                        if cut < 0:
                            self.send_error(500, "no such part to hold at")
                            return
                tag = '"' + hashlib.sha256(data).hexdigest()[:32] + '"'
                gzipped = takes_gzip(self.headers.get("Accept-Encoding"))
                copy = file.with_name(file.name + ".gz")
                encoding = None
                if cut is not None:
                    pass  # sent as it is, to be cut in two
                elif gzipped and copy.is_file():
                    data, encoding = copy.read_bytes(), "gzip"
                elif gzipped and file.suffix in COMPRESSED_TYPES:
                    data, encoding = gzip.compress(data, 6), "gzip"
                host.requests.append((name, encoding))
                if self.headers.get("If-None-Match") == tag and cut is None:
                    self.send_response(304)
                    self.send_header("ETag", tag)
                    self.send_header("Cache-Control", "no-cache")
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                self.send_response(200)
                self.send_header("Content-Type", TYPES.get(
                    file.suffix, "application/octet-stream"))
                if encoding:
                    self.send_header("Content-Encoding", encoding)
                self.send_header("Vary", "Accept-Encoding")
                self.send_header("ETag", tag)
                self.send_header("Cache-Control", "no-cache")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                if body and cut is not None:
                    self.wfile.write(data[:cut])
                    self.wfile.flush()
                    host.go.wait(60)
                    self.wfile.write(data[cut:])
                elif body:
                    self.wfile.write(data)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                      Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever,
                         daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.server.server_port}"

    def hold(self, *names, after=None):
        """Requests for these names wait until release(); with `after`
        (bytes), each is answered at once up to where `after` begins in
        it, as a slow network brings a file in parts, and the rest waits."""
        self.held = set(names)
        self.held_after = after
        self.go.clear()

    def release(self):
        self.go.set()

    def close(self):
        self.go.set()
        self.server.shutdown()
        self.server.server_close()
