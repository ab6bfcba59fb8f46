# SPDX-License-Identifier: GPL-2.0-or-later
"""A small WebDriver BiDi client over one WebSocket (Debian's
python3-websocket): commands answered in order, events kept until they
are asked for, and the protocol's values turned into Python's and back.
web_firefox.py drives firefox-esr with it; it knows no browser of its own.
"""

import json
import math
import select
import time

import websocket


class BidiError(Exception):
    """A command the browser refused: its error code and message."""

    def __init__(self, method, error, message):
        super().__init__(f"{method}: {error}: {message}")
        self.error = error


class ScriptError(Exception):
    """A script that threw in the page."""


class RemoteObject:
    """A page object passed by reference (a node, a window, a function):
    handed back to the page as the same object."""

    def __init__(self, kind, shared_id=None, handle=None, value=None):
        self.kind = kind
        self.shared_id = shared_id
        self.handle = handle
        self.value = value

    def reference(self):
        if self.shared_id is not None:
            return {"sharedId": self.shared_id}
        if self.handle is not None:
            return {"handle": self.handle}
        raise ValueError(f"a {self.kind} that cannot be passed back")

    def __repr__(self):
        return f"RemoteObject({self.kind}, {self.shared_id or self.handle})"


SPECIAL_NUMBERS = {"NaN": math.nan, "-0": -0.0, "Infinity": math.inf,
                   "-Infinity": -math.inf}


def to_local(value):
    """A Python value as the protocol's LocalValue."""
    if isinstance(value, RemoteObject):
        return value.reference()
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        if isinstance(value, float) and not math.isfinite(value):
            text = "NaN" if math.isnan(value) else (
                "Infinity" if value > 0 else "-Infinity")
            return {"type": "number", "value": text}
        if isinstance(value, int) and abs(value) > 2 ** 53:
            return {"type": "bigint", "value": str(value)}
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [to_local(v) for v in value]}
    if isinstance(value, dict):
        return {"type": "object",
                "value": [[str(k), to_local(v)] for k, v in value.items()]}
    raise TypeError(f"cannot hand {type(value).__name__} to the page")


def from_remote(remote):
    """The protocol's RemoteValue as Python: numbers, strings, lists and
    dicts as they are, nodes and other objects as RemoteObject."""
    kind = remote["type"]
    value = remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind in ("string", "boolean"):
        return value
    if kind == "number":
        return SPECIAL_NUMBERS.get(value, value) if isinstance(value, str) \
            else value
    if kind == "bigint":
        return int(value)
    if kind in ("array", "set", "nodelist", "htmlcollection"):
        return [from_remote(v) for v in value or []]
    if kind in ("object", "map"):
        return {(k if isinstance(k, str) else from_remote(k)): from_remote(v)
                for k, v in value or []}
    if kind in ("date", "regexp"):
        return value if kind == "date" else \
            f"/{value['pattern']}/{value.get('flags', '')}"
    return RemoteObject(kind, remote.get("sharedId"), remote.get("handle"),
                        value)


class BidiSession:
    """One WebSocket to the browser's BiDi end point. `command` sends and
    waits for its answer; events that arrive meanwhile are kept by
    method for `events`."""

    def __init__(self, url, timeout=30):
        # The end point accepts no Origin header but its own.
        self.socket = websocket.create_connection(url, timeout=timeout,
                                                  suppress_origin=True)
        self.timeout = timeout
        self.next_id = 0
        self.kept = {}

    def command(self, method, timeout=None, **params):
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({"id": wanted, "method": method,
                                     "params": params}))
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BidiError(method, "timeout", "no answer")
            message = self._receive(left)
            if message is None:
                continue
            if message.get("id") != wanted:
                continue
            if message.get("type") == "error":
                raise BidiError(method, message.get("error"),
                                message.get("message", ""))
            return message.get("result", {})

    def events(self, method):
        """The events of `method` that came since the last call, oldest
        first, after reading what is waiting on the socket."""
        while select.select([self.socket.sock], [], [], 0)[0]:
            if self._receive(self.timeout) is None:
                break
        return self.kept.pop(method, [])

    def _receive(self, seconds):
        # Waits for a message to begin, then reads it whole: a time-out in
        # the middle of a frame (a busy machine, a short wait left) would
        # leave the rest of it on the socket and garble every later one.
        if not select.select([self.socket.sock], [], [], max(0.0, seconds))[0]:
            return None
        self.socket.settimeout(max(self.timeout, 30))
        text = self.socket.recv()
        message = json.loads(text)
        if message.get("type") == "event":
            self.kept.setdefault(message["method"], []).append(
                message["params"])
            return {}
        return message

    def close(self):
        try:
            self.socket.close()
        except (OSError, websocket.WebSocketException):
            pass


def evaluated(result):
    """What script.evaluate or script.callFunction gave, or ScriptError."""
    if result.get("type") == "exception":
        details = result.get("exceptionDetails", {})
        raise ScriptError(details.get("text", "the script threw"))
    return from_remote(result["result"])
