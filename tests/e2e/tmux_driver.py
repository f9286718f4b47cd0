"""Drives the real programs in a private tmux server at 80 x 25 and reads the pane."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest


def parse_bin():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    args, rest = parser.parse_known_args()
    sys.argv[1:] = rest
    return os.path.abspath(args.bin)


class Pane:
    def __init__(self, bin_dir, term="tmux-256color", workdir=None, command=None, lang="C.UTF-8"):
        self.bin_dir = bin_dir
        self.dir = workdir or tempfile.mkdtemp(prefix="zorvel-e2e-")
        self.socket = "zv%d_%d" % (os.getpid(), int(time.time() * 1000) % 100000)
        self.status_file = os.path.join(self.dir, ".status")
        cmd = command or os.path.join(bin_dir, "zorvel")
        # The language given is the only one: nothing of the caller's LC_ALL overrides it.
        shell = "trap 'true' INT; cd '%s' && TERM=%s LANG=%s LC_ALL= %s; echo $? > '%s'; stty -a > '%s.stty'; sleep 30" % (
            self.dir, term, lang, cmd, self.status_file, self.status_file)
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "sh", "-c", shell)

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              check=check, capture_output=True, text=True).stdout

    def keys(self, *keys):
        for k in keys:
            self.tmux("send-keys", k)
            time.sleep(0.05)

    def type(self, text):
        self.tmux("send-keys", "-l", text)
        time.sleep(0.05)

    def fill(self, *texts):
        """Types each text into its field and confirms it with Enter."""
        for t in texts:
            self.type(t)
            self.keys("Enter")

    def regenerate(self, first, last):
        """Fills in the regeneration screen and waits for its closing message."""
        self.wait_for("Regenerar base de pajaros.")
        self.fill(first, last)
        self.wait_for("regenerada correctamente.")

    def text(self):
        return self.tmux("capture-pane", "-p").split("\n")

    def row(self, n):
        rows = self.text()
        return rows[n - 1] if n - 1 < len(rows) else ""

    def coloured(self):
        return self.tmux("capture-pane", "-p", "-e", "-N").split("\n")

    def cells(self):
        """Rows of (character, foreground, background, bold) as tmux shows them."""
        import re
        fg, bg, bold = "default", "default", False
        rows = []
        for line in self.coloured():
            row = []
            for m in re.finditer(r"\x1b\[([0-9;]*)m|([^\x1b])", line):
                if m.group(2) is not None:
                    row.append((m.group(2), fg, bg, bold))
                    continue
                codes = [int(c) if c else 0 for c in m.group(1).split(";")]
                i = 0
                while i < len(codes):
                    c = codes[i]
                    if c == 0:
                        fg, bg, bold = "default", "default", False
                    elif c == 1:
                        bold = True
                    elif c == 22:
                        bold = False
                    elif 30 <= c <= 37:
                        fg = c - 30
                    elif 90 <= c <= 97:
                        fg = c - 90 + 8
                    elif 40 <= c <= 47:
                        bg = c - 40
                    elif 100 <= c <= 107:
                        bg = c - 100 + 8
                    elif c == 39:
                        fg = "default"
                    elif c == 49:
                        bg = "default"
                    elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                        if c == 38:
                            fg = codes[i + 2]
                        else:
                            bg = codes[i + 2]
                        i += 2
                    i += 1
            rows.append(row)
        return rows

    def colour_at(self, row, column):
        """(foreground, background, bold) of a cell, counted from 1; ANSI colour numbers."""
        r = self.cells()[row - 1]
        if column - 1 >= len(r):
            return None
        return r[column - 1][1:]

    def wait_for(self, needle, timeout=5.0):
        end = time.time() + timeout
        while time.time() < end:
            if any(needle in r for r in self.text()):
                return True
            time.sleep(0.05)
        raise AssertionError("not on screen: %r\n%s" % (needle, "\n".join(self.text())))

    def exit_status(self, timeout=5.0):
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    content = f.read().strip()
                if content:
                    return int(content)
            time.sleep(0.05)
        raise AssertionError("the program did not end")

    def stty(self):
        self.exit_status()
        time.sleep(0.2)
        with open(self.status_file + ".stty") as f:
            return f.read()

    def pid(self):
        return int(self.tmux("list-panes", "-F", "#{pane_pid}").strip())

    def close(self):
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)


def start_configured(bin_dir, monitor=2, sound=0, term="tmux-256color", files=None, command=None,
                     lang="C.UTF-8"):
    """A pane past the colour test: a configuration file that is already there, and the data
    files given as {name: bytes}."""
    workdir = tempfile.mkdtemp(prefix="zorvel-e2e-")
    with open(os.path.join(workdir, "zorvel.cfg"), "wb") as f:
        f.write(monitor.to_bytes(2, "little", signed=True) + sound.to_bytes(2, "little", signed=True))
    for name, data in (files or {}).items():
        with open(os.path.join(workdir, name), "wb") as f:
            f.write(data)
    return Pane(bin_dir, term=term, workdir=workdir, command=command, lang=lang)


# Records of the data files, byte for byte, for tests that start from prepared files.
def text(value, width):
    return value.encode("cp437").ljust(width, b" ")[:width]


def breeder(number, year, name="Ana", surnames="Ruiz", password=""):
    return (text(name, 10) + text(surnames, 20) + text(number, 4) + text(password, 10) +
            text("", 80) + text(year, 4))


def count(value):
    return int(value).to_bytes(2, "little", signed=True)


def clutch(date, eggs=0, failed=0, hatched=0, dead=0, rings=""):
    return text(date, 8) + count(eggs) + count(failed) + count(hatched) + count(dead) + text(rings, 50)


def pair(male_ring, male_year, female_ring, female_year, rings, clutches=None, status=1,
         male_variety="Verde", female_variety="Isabela", origin="", remarks=""):
    """A pair card; by default one clutch of 3 eggs and 3 hatched with the given rings."""
    def parent(variety, ring, year):
        return text(variety, 40) + text(ring, 10) + text(year, 4) + text(origin, 35)
    rows = clutches if clutches is not None else [clutch("01/04/98", 3, 0, 3, 0, rings)]
    rows = rows + [clutch("")] * (7 - len(rows))
    return (count(status) + parent(male_variety, male_ring, male_year) +
            parent(female_variety, female_ring, female_year) + b"".join(rows) + text(remarks, 152))
