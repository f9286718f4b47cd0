"""The sanitizer build of zorvel ends with status 0 after the welcome tune: the sound thread is
joined and the sound library let go before the exit, so nothing is reported as leaked."""
import unittest

from tmux_driver import parse_bin, start_configured

BIN = None


class SanitizedExit(unittest.TestCase):
    def test_exit_after_the_tune_is_clean(self):
        p = start_configured(BIN, sound=1)  # the about screen plays its tunes
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar", timeout=20)
        p.keys("x", "6", "Enter")
        p.wait_for("Pulsa [ENTER] para salir", timeout=20)
        p.keys("Enter")
        self.assertEqual(p.exit_status(timeout=30), 0, "\n".join(p.text()))


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
