# SPDX-License-Identifier: GPL-2.0-or-later
"""Drives a headless GNOME or KDE compositor for the window tests: the
output's scale, keys and pictures of the whole output, through the
compositor's own D-Bus interfaces. It serves one command a line from the
fifo COMMANDS and answers each with one line, "ok ..." or "error ...",
on the fifo REPLIES:

  scale S      the output's scale (mutter: its display configuration; a
               fraction needs mutter's framebuffer scaling); answers the
               scale taken
  key CODE     presses and releases the key of evdev code CODE
  keys A+B...  holds A (and the others) while B... is pressed (mutter)
  shot FILE    the whole output as PPM into FILE (at its own pixels)
  quit

mutter: keys through a RemoteDesktop session (a Shift first: mutter
drops the first key of a new virtual keyboard), pictures through a
ScreenCast of its monitor linked to that session, read from PipeWire
with GStreamer. kwin: pictures through org.kde.KWin.ScreenShot2, keys
through kwin's fake-input protocol (the key tool given with --keys).

Usage: desktop_driver.py mutter|kwin COMMANDS REPLIES [--keys TOOL]
"""

import os
import subprocess
import sys
import threading

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SHIFT = 42


def write_ppm(path, width, height, rgb):
    with open(path + ".new", "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        out.write(rgb)
    os.replace(path + ".new", path)


class Mutter:
    def __init__(self):
        import gi
        gi.require_version("Gst", "1.0")
        from gi.repository import Gst
        Gst.init(None)
        self.gst = Gst
        self.bus = dbus.SessionBus()
        self.display = dbus.Interface(
            self.bus.get_object("org.gnome.Mutter.DisplayConfig",
                                "/org/gnome/Mutter/DisplayConfig"),
            "org.gnome.Mutter.DisplayConfig")
        self.remote = None
        self.pipeline = None
        self.open_sessions()

    def open_sessions(self):
        """A remote desktop session with a screen cast of the monitor
        linked to it, its PipeWire stream read by a GStreamer pipeline
        into the latest frame; anew for each scale (a started session
        takes no new stream)."""
        if self.pipeline is not None:
            self.pipeline.set_state(self.gst.State.NULL)
            self.pipeline = None
        if self.remote is not None:
            try:
                self.remote.Stop()
            except dbus.DBusException:
                pass  # a new monitor configuration ended it already
        remote = dbus.Interface(
            self.bus.get_object("org.gnome.Mutter.RemoteDesktop",
                                "/org/gnome/Mutter/RemoteDesktop"),
            "org.gnome.Mutter.RemoteDesktop")
        path = remote.CreateSession()
        session = self.bus.get_object("org.gnome.Mutter.RemoteDesktop", path)
        self.remote = dbus.Interface(session,
                                     "org.gnome.Mutter.RemoteDesktop.Session")
        session_id = session.Get("org.gnome.Mutter.RemoteDesktop.Session",
                                 "SessionId",
                                 dbus_interface=dbus.PROPERTIES_IFACE)
        cast = dbus.Interface(
            self.bus.get_object("org.gnome.Mutter.ScreenCast",
                                "/org/gnome/Mutter/ScreenCast"),
            "org.gnome.Mutter.ScreenCast")
        cast_path = cast.CreateSession(
            {"remote-desktop-session-id": session_id})
        cast_session = dbus.Interface(
            self.bus.get_object("org.gnome.Mutter.ScreenCast", cast_path),
            "org.gnome.Mutter.ScreenCast.Session")
        loop = GLib.MainLoop()
        stream_path = cast_session.RecordMonitor(
            self.monitor()[0][0], {"cursor-mode": dbus.UInt32(0)})
        stream = self.bus.get_object("org.gnome.Mutter.ScreenCast",
                                     stream_path)
        found = {}

        def added(node):
            found["node"] = int(node)
            loop.quit()

        stream.connect_to_signal(
            "PipeWireStreamAdded", added,
            dbus_interface="org.gnome.Mutter.ScreenCast.Stream")
        self.remote.Start()
        GLib.timeout_add_seconds(10, loop.quit)
        loop.run()
        if "node" not in found:
            raise RuntimeError("mutter started no screen cast stream")
        self.pipeline = self.gst.parse_launch(
            "pipewiresrc path=%d always-copy=true ! videoconvert ! "
            "video/x-raw,format=RGB ! appsink name=sink max-buffers=1 "
            "drop=true sync=false" % found["node"])
        self.sink = self.pipeline.get_by_name("sink")
        self.pipeline.set_state(self.gst.State.PLAYING)
        self.last = None
        self.key(SHIFT)

    def monitor(self):
        _, monitors, _, _ = self.display.GetCurrentState()
        return monitors[0]

    def scale(self, wanted):
        serial, monitors, _, _ = self.display.GetCurrentState()
        spec, modes, _ = monitors[0][0], monitors[0][1], monitors[0][2]
        mode = next((m for m in modes if m[6].get("is-current")), modes[0])
        scales = [float(s) for s in mode[5]] or [1.0]
        scale = min(scales, key=lambda s: abs(s - wanted))
        self.display.ApplyMonitorsConfig(
            serial, dbus.UInt32(1),
            [(0, 0, dbus.Double(scale), dbus.UInt32(0), True,
              [(spec[0], mode[0], dbus.Dictionary({}, signature="sv"))])],
            dbus.Dictionary({}, signature="sv"))
        self.open_sessions()
        return scale

    def key(self, code):
        self.keys([code])

    def keys(self, codes):
        for code in codes:
            self.remote.NotifyKeyboardKeycode(dbus.UInt32(code), True)
        for code in reversed(codes):
            self.remote.NotifyKeyboardKeycode(dbus.UInt32(code), False)

    def shot(self, path):
        Gst = self.gst
        while True:
            sample = self.sink.emit("try-pull-sample",
                                    0 if self.last else 5 * Gst.SECOND)
            if sample is None:
                break
            self.last = sample
        if self.last is None:
            raise RuntimeError("no frame from the screen cast")
        caps = self.last.get_caps().get_structure(0)
        width, height = caps.get_value("width"), caps.get_value("height")
        buffer = self.last.get_buffer()
        ok, info = buffer.map(Gst.MapFlags.READ)
        if not ok:
            raise RuntimeError("cannot read the frame")
        try:
            data = bytes(info.data)
        finally:
            buffer.unmap(info)
        stride = len(data) // height
        rgb = b"".join(data[y * stride:y * stride + width * 3]
                       for y in range(height))
        write_ppm(path, width, height, rgb)


class Kwin:
    def __init__(self, keys_tool):
        self.bus = dbus.SessionBus()
        self.keys_tool = keys_tool
        self.shots = dbus.Interface(
            self.bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
            "org.kde.KWin.ScreenShot2")

    def scale(self, wanted):
        return wanted  # kwin's is given when it starts

    def key(self, code):
        done = subprocess.run([self.keys_tool, str(code)], timeout=10,
                              stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise RuntimeError(done.stderr.strip() or "the key tool failed")

    def keys(self, codes):
        raise RuntimeError("no chords on kwin: %s" % codes)

    def shot(self, path):
        read_end, write_end = os.pipe()
        chunks = []
        reader = threading.Thread(
            target=lambda: chunks.append(os.fdopen(read_end, "rb").read()))
        reader.start()
        try:
            meta = self.shots.CaptureWorkspace(
                {"include-cursor": False, "native-resolution": True},
                dbus.types.UnixFd(write_end))
        finally:
            os.close(write_end)
        reader.join(10)
        data = chunks[0] if chunks else b""
        width, height = int(meta["width"]), int(meta["height"])
        stride = int(meta["stride"])
        fmt = int(meta["format"])
        # QImage's 32-bit formats (RGB32, ARGB32, premultiplied): B G R A
        # in memory on a little-endian machine.
        if fmt not in (4, 5, 6) or len(data) < stride * height:
            raise RuntimeError("a picture of format %d, %d bytes" %
                               (fmt, len(data)))
        rgb = bytearray(width * height * 3)
        for y in range(height):
            row = data[y * stride:y * stride + width * 4]
            rgb[y * width * 3:(y + 1) * width * 3 - 2:3] = row[2::4]
            rgb[y * width * 3 + 1:(y + 1) * width * 3 - 1:3] = row[1::4]
            rgb[y * width * 3 + 2:(y + 1) * width * 3:3] = row[0::4]
        write_ppm(path, width, height, bytes(rgb))


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("mutter", "kwin"):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    DBusGMainLoop(set_as_default=True)
    keys_tool = None
    if "--keys" in sys.argv:
        keys_tool = sys.argv[sys.argv.index("--keys") + 1]
    commands = open(sys.argv[2], "r")
    replies = open(sys.argv[3], "w", buffering=1)
    try:
        desktop = Mutter() if sys.argv[1] == "mutter" else Kwin(keys_tool)
    except Exception as error:  # the session is not there: say so
        replies.write("error %s\n" % str(error).replace("\n", " "))
        return 1
    replies.write("ok ready\n")
    for line in commands:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "quit":
                replies.write("ok\n")
                break
            if words[0] == "scale":
                replies.write("ok %s\n" % desktop.scale(float(words[1])))
            elif words[0] == "key":
                desktop.key(int(words[1]))
                replies.write("ok\n")
            elif words[0] == "keys":
                desktop.keys([int(code) for code in words[1].split("+")])
                replies.write("ok\n")
            elif words[0] == "shot":
                desktop.shot(words[1])
                replies.write("ok\n")
            else:
                replies.write("error no command %s\n" % words[0])
        except Exception as error:
            replies.write("error %s\n" % str(error).replace("\n", " "))
    return 0


if __name__ == "__main__":
    sys.exit(main())
