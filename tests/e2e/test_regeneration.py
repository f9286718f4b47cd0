"""Regenerating the bird base through the real program."""
import os
import subprocess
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
        # Beside the new base: every bird's F, kept, and the note that the base is in order.
        kept = os.path.join(p.dir, "zorvel-consanguinidad.dat")
        self.assertTrue(os.path.isfile(kept))
        self.assertTrue(os.path.isfile(os.path.join(p.dir, "zorvel-base-ordenada.dat")))
        size = os.path.getsize(kept)

        def young_of_the_siblings():
            run = subprocess.run([os.path.join(BIN, "zorvel"), "consanguinidad", "--pareja",
                                  "12-5", "1998", "12-6", "1998"], cwd=p.dir, capture_output=True,
                                 text=True, check=True)
            return [line for line in run.stdout.splitlines() if line.startswith("Coeficiente")]

        self.assertEqual(young_of_the_siblings(),
                         ["Coeficiente de consanguinidad de sus crías (F): 25,00 %"])
        # A damaged kept file is worked out again, to the same F.
        with open(kept, "r+b") as f:
            f.truncate(size // 2)
        self.assertEqual(young_of_the_siblings(),
                         ["Coeficiente de consanguinidad de sus crías (F): 25,00 %"])
        self.assertEqual(os.path.getsize(kept), size)


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
