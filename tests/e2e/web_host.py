# SPDX-License-Identifier: GPL-2.0-or-later
"""A static host on 127.0.0.1 for the offline and install tests: the site
in sub-folders of a local server, as a player's host may keep it, which
can go away (the network gone), come back on the same port, and serve
another build of the site in the same place."""

import functools
import http.server
import threading
import urllib.parse
from pathlib import Path


class Host:
    """Sub-folders ("/igre/pelomir/"), each with a site directory and the
    names it leaves out (a host without the worker's file)."""

    def __init__(self):
        self.folders = {}
        self.port = 0
        self.server = None
        self.start()

    def url(self, folder):
        return f"http://127.0.0.1:{self.port}{folder}"

    def serve(self, folder, directory, missing=(), others=None):
        """`others` maps a name to a file served in its place (a host
        half way through an upload)."""
        self.folders[folder] = (Path(directory), tuple(missing),
                                dict(others or {}))

    def start(self):
        host = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def translate_path(self, path):
                clean = urllib.parse.unquote(path.split("?", 1)[0])
                for folder, (directory, missing, others) in \
                        host.folders.items():
                    if clean.startswith(folder):
                        name = clean[len(folder):]
                        if name in missing or ".." in name.split("/"):
                            break
                        return str(others.get(name, directory / name))
                return "/nonexistent/pelomir"

        handler = functools.partial(Handler, directory="/nonexistent")
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port),
                                                      handler)
        self.port = self.server.server_port
        threading.Thread(target=self.server.serve_forever,
                         daemon=True).start()

    def stop(self):
        """The network is gone: the port answers nothing any more."""
        if self.server is not None:
            self.server.shutdown()
            self.server.server_close()
            self.server = None
