# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page's folder on a local server of its own, on 127.0.0.1 at a
free port, for the web test and benchmark."""

import functools
import http.server
import threading


class Site:
    """The page's folder on a local server of its own."""

    def __init__(self, directory):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        handler = functools.partial(Quiet, directory=str(directory))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                      handler)
        threading.Thread(target=self.server.serve_forever,
                         daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.server.server_port}"

    def close(self):
        self.server.shutdown()
