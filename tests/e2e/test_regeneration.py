"""Regenerating the bird base through the real program."""
import os
import unittest

from tmux_driver import breeder, pair, parse_bin, start_configured

BIN = None


class Regeneration(unittest.TestCase):
    def test_regenerate_from_the_general_queries_menu(self):
        p = start_configured(BIN)
        self.addCleanup(p.close)
        with open(os.path.join(p.dir, "CRIADOR.DAT"), "wb") as f:
            f.write(breeder("12", "1998"))
        with open(os.path.join(p.dir, "12998.DAT"), "wb") as f:
            f.write(pair("12-1", "1997", "12-2", "1997", "5 *6"))
        with open(os.path.join(p.dir, "GTIPOS.DAT"), "wb") as f:
            f.write(b"old")
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "3", "Enter")
        p.wait_for("Consultas generales")
        p.keys("3", "Enter")
        p.regenerate("1998", "1998")
        with open(os.path.join(p.dir, "GTIPOS.DAT"), "rb") as f:
            base = f.read()
        keys = [base[i:i + 15].rstrip().decode() for i in range(0, len(base), 85)]
        self.assertEqual(keys, ["1211997", "1221997", "1251998", "1261998"])
        self.assertEqual(base[85 * 2 + 55:85 * 2 + 70].rstrip(), b"1211997")
        p.keys("x")
        p.wait_for("Consultas generales")


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
