# SPDX-License-Identifier: GPL-2.0-or-later
"""A desktop of the test's own for a real screen reader: a virtual X
server with a window manager, a D-Bus session bus and the accessibility
bus on it, speech-dispatcher on a socket of its own whose one voice writes
every text it is given to a log (no sound), and Orca at its default
settings (a fresh home), its debug output in a file. Keys go in through
the X server (xdotool), as a keyboard's do, so Orca sees each one before
the browser and may keep it.

    with ReaderDesk(work) as desk:
        desk.environment        for the browser started on it
        desk.key("ž")           one key press through the X server
        desk.key("Insert+a")    a chord: Orca's key (Insert) and A
        desk.voice_said()       what reached speech-dispatcher's voice
        desk.orca_said()        what Orca handed to speech, in order (its
                                debug output is written in blocks: all of
                                it is there once the desk is closed)

ReaderDesk raises DeskMissing when the X server is not installed or will
not come up, or another Orca of the same user runs on: the test then
skips and says which. Any other program of the desk missing is a
DeskFailure, as tools/setup.sh --tests installs them all.
"""

import os
import re
import subprocess
import time
from pathlib import Path

import ended_by_signal  # noqa: E402,F401  (cleanup on SIGTERM)

PROGRAMS = {
    "Xvfb": "/usr/bin/Xvfb",
    "dbus-daemon": "/usr/bin/dbus-daemon",
    "at-spi-bus-launcher": "/usr/libexec/at-spi-bus-launcher",
    "speech-dispatcher": "/usr/bin/speech-dispatcher",
    "orca": "/usr/bin/orca",
    "openbox": "/usr/bin/openbox",
    "xdotool": "/usr/bin/xdotool",
    "setxkbmap": "/usr/bin/setxkbmap",
}
GENERIC_MODULE = "/usr/lib/speech-dispatcher-modules/sd_generic"
# The replay's key names as X keysyms.
KEYSYMS = {"Esc": "Escape", "Enter": "Return", "Space": "space",
           "Tab": "Tab", "F2": "F2", "Backspace": "BackSpace",
           "č": "ccaron", "š": "scaron", "ž": "zcaron", "ć": "cacute"}
# Orca's log line of each text it hands to speech.
SPEECH = re.compile(r"^(?:[0-9:.]+ - )?SPEECH OUTPUT: '(.*)'(?: ?\{.*\}| voice=.*)?$")


# How long a desk waits for another Orca of the same user to end.
OTHER_ORCA_SECONDS = 120


def other_orcas():
    """The process ids of the Orcas this user runs, as Orca finds them."""
    done = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                          capture_output=True, text=True)
    return done.stdout.split()


def group_members(group):
    """The live processes of a process group (a zombie is no longer one)."""
    members = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        # pid (comm) state ppid pgrp ...: comm may hold blanks.
        fields = stat[stat.rindex(")") + 2:].split()
        if fields[0] != "Z" and int(fields[2]) == group:
            members.append(int(entry.name))
    return members


def group_gone(group, seconds):
    """Waits up to `seconds` for every process of a process group to end
    (each was sent its signal); whether they all did."""
    deadline = time.monotonic() + seconds
    while group_members(group):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


class DeskMissing(Exception):
    """A piece of the desk is not there to start."""


class DeskFailure(Exception):
    """A piece of the desk started but did not come up."""


def speechd_config(directory, spoken):
    """speech-dispatcher's configuration: one voice, the generic module
    with a command that appends each text to `spoken`."""
    modules = directory / "modules"
    modules.mkdir(parents=True, exist_ok=True)
    (directory / "speechd.conf").write_text(
        'LogLevel 4\n'
        f'LogDir "{directory / "log"}"\n'
        'DefaultVolume 100\n'
        'DefaultLanguage "sl"\n'
        'AddModule "log" "sd_generic" "log.conf"\n'
        'DefaultModule log\n'
        'AudioOutputMethod "libao"\n', encoding="utf-8")
    # The module passes each text as $DATA between single quotes, its own
    # single quotes escaped; the line ends with a mark to split on.
    (modules / "log.conf").write_text(
        'GenericExecuteSynth "printf \'%s\\\\036\\\\n\' \'$DATA\' >> '
        f'{spoken}"\n'
        'GenericCmdDependency "printf"\n'
        'GenericLanguage "sl" "sl" "utf-8"\n'
        'GenericLanguage "en" "en" "utf-8"\n'
        'AddVoice "sl" "MALE1" "sl"\n'
        'AddVoice "en" "MALE1" "en"\n', encoding="utf-8")
    (directory / "log").mkdir(exist_ok=True)


class ReaderDesk:
    def __init__(self, work):
        for name, path in PROGRAMS.items():
            if not os.access(path, os.X_OK):
                error = DeskMissing if name == "Xvfb" else DeskFailure
                raise error(f"{name} is not installed ({path}; "
                            "tools/setup.sh --tests installs it)")
        if not os.access(GENERIC_MODULE, os.X_OK):
            raise DeskFailure(f"speech-dispatcher's {GENERIC_MODULE} is "
                              "not installed (tools/setup.sh --tests "
                              "installs it)")
        self.work = Path(work)
        self.processes = []
        self.home = self.work / "home"
        self.runtime = self.work / "runtime"
        for directory in [self.home, self.runtime]:
            directory.mkdir(parents=True, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        self.orca_log = self.work / "orca-debug.out"
        self.spoken = self.work / "spoken.txt"
        self.speechd = self.work / "speechd"
        self.socket = self.runtime / "speechd.sock"
        self.environment = {
            key: value for key, value in os.environ.items()
            if not key.startswith(("DBUS_", "AT_SPI", "SPEECHD_", "XDG_",
                                   "WAYLAND_", "DISPLAY"))}
        self.environment.update(
            HOME=str(self.home), XDG_RUNTIME_DIR=str(self.runtime),
            XDG_CONFIG_HOME=str(self.home / ".config"),
            XDG_DATA_HOME=str(self.home / ".local/share"),
            XDG_CACHE_HOME=str(self.home / ".cache"),
            GSETTINGS_BACKEND="memory", LANG="C.UTF-8", LC_ALL="C.UTF-8",
            SPEECHD_ADDRESS=f"unix_socket:{self.socket}",
            GNOME_ACCESSIBILITY="1", NO_AT_BRIDGE="0")

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *info):
        self.close()

    def spawn(self, name, arguments, **options):
        log = open(self.work / f"{name}.log", "wb")
        process = subprocess.Popen(
            arguments, stdin=subprocess.DEVNULL, stdout=options.pop(
                "stdout", log), stderr=log, env=self.environment,
            start_new_session=True, **options)
        self.processes.append((name, process))
        return process

    def start(self):
        # The X server picks a free display and says which.
        read_end, write_end = os.pipe()
        self.spawn("xvfb", [PROGRAMS["Xvfb"], "-displayfd", str(write_end),
                            "-screen", "0", "1400x1100x24", "-nolisten",
                            "tcp", "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        number = self.read_line(read_end, "Xvfb's display", DeskMissing)
        self.environment["DISPLAY"] = f":{number}"
        # The Slovene layout: Č, Š and Ž have keys of their own, typed as
        # a Slovene keyboard types them.
        done = subprocess.run([PROGRAMS["setxkbmap"], "-layout", "si"],
                              env=self.environment, capture_output=True,
                              text=True, timeout=20)
        if done.returncode != 0:
            raise DeskFailure(f"setxkbmap -layout si: {done.stderr.strip()}")
        read_end, write_end = os.pipe()
        self.spawn("dbus", [PROGRAMS["dbus-daemon"], "--session", "--nofork",
                            f"--print-address={write_end}"],
                   pass_fds=(write_end,))
        os.close(write_end)
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = self.read_line(
            read_end, "the session bus's address", DeskFailure)
        self.spawn("at-spi", [PROGRAMS["at-spi-bus-launcher"],
                              "--launch-immediately"])
        self.spawn("openbox", [PROGRAMS["openbox"], "--sm-disable"])
        speechd_config(self.speechd, self.spoken)
        # The sound library's null output: the voice writes, nothing plays.
        (self.home / ".libao").write_text("default_driver=null\n")
        self.spawn("speechd", [PROGRAMS["speech-dispatcher"], "-s", "-t", "0",
                               "-C", str(self.speechd), "-c", "unix_socket",
                               "-S", str(self.socket), "-L",
                               str(self.speechd / "log")])
        self.wait_for(lambda: self.socket.exists(),
                      "speech-dispatcher's socket", 20)
        # Orca will not start beside another Orca of the same user (and
        # --replace would end every one of them): a test's desk waits for
        # one that is running to end, and skips when it does not.
        deadline = time.monotonic() + OTHER_ORCA_SECONDS
        while other_orcas():
            if time.monotonic() > deadline:
                raise DeskMissing(f"another Orca of this user is running "
                                  f"(pid {', '.join(other_orcas())}), and "
                                  "Orca runs once a user")
            time.sleep(0.5)
        self.spawn("orca", [PROGRAMS["orca"],
                            "--debug-file", str(self.orca_log)])
        # Orca says it is on once its speech is up.
        self.wait_for(lambda: any(self.orca_said()), "Orca's first words",
                      60)

    def read_line(self, fd, what, error):
        with os.fdopen(fd, "rb") as pipe:
            deadline = time.monotonic() + 20
            data = b""
            while b"\n" not in data and time.monotonic() < deadline:
                chunk = os.read(pipe.fileno(), 256)
                if not chunk:
                    break
                data += chunk
        line = data.decode(errors="replace").strip()
        if not line:
            raise error(f"no {what}: {self.log_tail()}")
        return line

    def wait_for(self, condition, what, seconds):
        deadline = time.monotonic() + seconds
        while not condition():
            for name, process in self.processes:
                if process.poll() is not None:
                    raise DeskFailure(f"{name} ended ({process.returncode}) "
                                      f"before {what}: {self.log_tail(name)}")
            if time.monotonic() > deadline:
                raise DeskFailure(f"no {what} within {seconds} s: "
                                  f"{self.log_tail()}")
            time.sleep(0.1)

    def log_tail(self, name=None):
        names = [name] if name else [n for n, _ in self.processes]
        parts = []
        for each in names:
            path = self.work / f"{each}.log"
            if path.exists():
                text = path.read_text(errors="replace").strip()
                if text:
                    parts.append(f"[{each}] {text[-400:]}")
        return " | ".join(parts) or "no output"

    def quiet(self, seconds=1.5, longest=30):
        """Until Orca's debug output has not grown for `seconds`: it has
        done what the last event asked of it."""
        deadline = time.monotonic() + longest
        size = -1
        still_since = time.monotonic()
        while time.monotonic() < deadline:
            now = self.orca_log.stat().st_size if self.orca_log.exists() \
                else 0
            if now != size:
                size, still_since = now, time.monotonic()
            elif time.monotonic() - still_since >= seconds:
                return
            time.sleep(0.1)

    def key(self, name):
        """One key, or a chord of keys joined by "+" (X keysyms)."""
        keysym = "+".join(KEYSYMS.get(part, part)
                          for part in ([name] if name == "+"
                                       else name.split("+")))
        subprocess.run([PROGRAMS["xdotool"], "key", "--clearmodifiers",
                        keysym], env=self.environment, check=True,
                       timeout=20, capture_output=True)

    def activate(self, process_id):
        """The browser's window in front with the keyboard's focus."""
        def found():
            done = subprocess.run(
                [PROGRAMS["xdotool"], "search", "--onlyvisible", "--pid",
                 str(process_id)], env=self.environment,
                capture_output=True, text=True)
            return done.stdout.split()
        windows = []
        self.wait_for(lambda: windows.extend(found()) or windows,
                      "the browser's window", 30)
        subprocess.run([PROGRAMS["xdotool"], "windowactivate", "--sync",
                        windows[-1]], env=self.environment,
                       capture_output=True, timeout=20)

    def orca_lines(self):
        if not self.orca_log.exists():
            return []
        return self.orca_log.read_text(errors="replace").splitlines()

    def orca_said(self):
        """Every text Orca handed to speech, in order."""
        said = []
        for line in self.orca_lines():
            match = SPEECH.match(line)
            if match:
                said.append(match.group(1))
        return said

    def voice_said(self):
        """Every text speech-dispatcher's voice got, in order."""
        if not self.spoken.exists():
            return []
        text = self.spoken.read_text(encoding="utf-8", errors="replace")
        return [part.strip() for part in text.split("\x1e") if part.strip()]

    def close(self):
        """Ends every piece, the last started first, each before the next:
        Orca, still on its buses, writes out the rest of its debug output
        as it goes. A piece is its whole process group: what it started
        (the accessibility bus's registry, speech-dispatcher's voice
        module) ends with it, not after the test."""
        for name, process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, 15)
                except OSError:
                    pass
            try:
                process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, 9)
                except OSError:
                    pass
                process.wait()
            if not group_gone(process.pid, 15):
                try:
                    os.killpg(process.pid, 9)
                except OSError:
                    pass
                group_gone(process.pid, 15)
        self.processes = []


