#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# A stand-in for the desktop's speech service: it listens on a Unix socket
# of the test's own, speaks enough of speech-dispatcher's client protocol
# (SSIP) to satisfy its client library, and writes every command and every
# message it receives, one JSON object a line, to a log. It says nothing.
#
# Usage: speech_service.py SOCKET LOG [--close-after N]
#   --close-after N   close the connection right after the Nth message and
#                     stop listening, as a service that goes away in the
#                     middle of a game (another may then start on SOCKET)
# It prints "ready" on standard output once it listens, and serves one
# client after another until it is ended.
import argparse
import json
import os
import socket
import sys

# The answers of the commands the game's library sends; every other
# command gets the protocol's answer for one it does not know.
ANSWERS = {
    ("SET", "CLIENT_NAME"): "208 OK CLIENT NAME SET",
    ("SET", "LANGUAGE"): "201 OK LANGUAGE SET",
    ("SET", "PRIORITY"): "202 OK PRIORITY SET",
    ("SET", "RATE"): "203 OK RATE SET",
    ("SET", "VOICE_TYPE"): "209 OK VOICE SET",
    ("SET", "SSML_MODE"): "219 OK SSML MODE SET",
    ("CANCEL",): "210 OK CANCELED",
    ("STOP",): "210 OK STOPPED",
}


def answer_of(words):
    upper = [word.upper() for word in words]
    if upper and upper[0] == "SET" and len(upper) >= 3:
        return ANSWERS.get(("SET", upper[2]), "500 ERR INVALID COMMAND")
    if upper:
        return ANSWERS.get((upper[0],), "500 ERR INVALID COMMAND")
    return "500 ERR INVALID COMMAND"


class Client:
    def __init__(self, connection, log, close_after, counter):
        self.connection = connection
        self.log = log
        self.close_after = close_after
        self.counter = counter
        self.buffer = b""

    def line(self):
        """One line without its CR LF, or None when the client left."""
        while b"\r\n" not in self.buffer:
            data = self.connection.recv(4096)
            if not data:
                return None
            self.buffer += data
        line, self.buffer = self.buffer.split(b"\r\n", 1)
        return line.decode("utf-8")

    def send(self, *lines):
        self.connection.sendall("".join(l + "\r\n" for l in lines).encode())

    def record(self, entry):
        self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
        self.log.flush()

    def serve(self):
        """Serves the client; True when the service goes away."""
        while True:
            line = self.line()
            if line is None:
                self.record({"closed": "by the client"})
                return False
            words = line.split()
            if words and words[0].upper() == "SPEAK":
                self.send("230 OK RECEIVING DATA")
                text = []
                while True:
                    part = self.line()
                    if part is None:
                        self.record({"closed": "in a message"})
                        return False
                    if part == ".":
                        break
                    # A line that starts with a dot comes with one more.
                    text.append(part[1:] if part.startswith("..") else part)
                self.counter[0] += 1
                self.record({"speak": "\n".join(text)})
                self.send("225-%d" % self.counter[0], "225 OK MESSAGE QUEUED")
                if self.close_after and self.counter[0] >= self.close_after:
                    self.record({"closed": "by the service"})
                    self.connection.close()
                    return True
            elif words and words[0].upper() == "QUIT":
                self.record({"command": line})
                self.send("231 HAPPY HACKING")
                return False
            else:
                self.record({"command": line})
                self.send(answer_of(words))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("socket")
    parser.add_argument("log")
    parser.add_argument("--close-after", type=int, default=0)
    args = parser.parse_args()
    if os.path.exists(args.socket):
        os.unlink(args.socket)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(args.socket)
    server.listen(4)
    counter = [0]
    with open(args.log, "a", encoding="utf-8") as log:
        print("ready", flush=True)
        while True:
            connection, _ = server.accept()
            gone = False
            try:
                gone = Client(connection, log, args.close_after,
                              counter).serve()
            except (ConnectionError, OSError):
                pass
            finally:
                try:
                    connection.close()
                except OSError:
                    pass
            if gone:
                server.close()
                os.unlink(args.socket)
                return


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
