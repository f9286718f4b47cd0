"""Two terminals on one data folder: the second zorvel is refused before any screen and nothing
changes; the backup script takes the same lock, but runs under it when started from the menus."""
import os
import subprocess
import time
import unittest

from tmux_driver import Pane, breeder, pair, parse_bin, start_configured

BIN = None


def snapshot(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not name.startswith("."):
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


class TwoTerminals(unittest.TestCase):
    def test_a_second_zorvel_on_the_folder_is_refused_and_changes_nothing(self):
        first = start_configured(BIN, files={"CRIADOR.DAT": breeder("12", "1998"),
                                             "12998.DAT": pair("12-1", "1997", "12-2", "1997", "")})
        self.addCleanup(first.close)
        first.wait_for("Pulsa una tecla para continuar")
        first.keys("x")
        first.wait_for("Menu Principal")
        before = snapshot(first.dir)
        second = Pane(BIN, workdir=first.dir)
        self.addCleanup(second.tmux, "kill-server", check=False)
        second.wait_for("abiertos en otro ZORVEL")
        self.assertEqual(second.exit_status(), 1)
        text = "".join(second.text())  # the line wraps at 80 columns
        with open(os.path.join(first.dir, ".zorvel.lock")) as f:
            holder = f.read().split()
        self.assertIn("(proceso %s, terminal %s)" % (holder[0], holder[1]), text)
        self.assertEqual(snapshot(first.dir), before)
        first.wait_for("Menu Principal")  # the first goes on as it was

        # The backup script on its own is refused too, and never waits.
        script = os.path.join(BIN, "zorcop.bat")
        started = time.time()
        alone = subprocess.run([script], cwd=first.dir, input="\n", capture_output=True, text=True,
                               timeout=20)
        self.assertEqual(alone.returncode, 1, alone.stderr)
        self.assertIn("abiertos en ZORVEL", alone.stderr)
        self.assertLess(time.time() - started, 10)
        self.assertFalse(os.path.exists(os.path.join(first.dir, "copias")))

        # From zorvel's own menu it runs under the lock that zorvel holds.
        first.keys("2", "Enter")
        first.wait_for("Gestión de Archivos")
        first.keys("3", "Enter")
        first.wait_for("Copia terminada en:", timeout=10)
        first.keys("Enter")
        first.wait_for("Gestión de Archivos")
        copies = os.listdir(os.path.join(first.dir, "copias"))
        self.assertEqual(len(copies), 1)
        self.assertIn("CRIADOR.DAT", os.listdir(os.path.join(first.dir, "copias", copies[0])))


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
