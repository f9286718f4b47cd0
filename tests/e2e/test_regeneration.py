"""Regenerating the bird base through the real program."""
import os
import unittest

from tmux_driver import parse_bin, start_configured

BIN = None


def text(value, width):
    return value.encode("cp437").ljust(width, b" ")[:width]


def breeder(number, year):
    return text("Ana", 10) + text("Ruiz", 20) + text(number, 4) + text("", 10) + text("", 80) + text(year, 4)


def pair(male_ring, male_year, female_ring, female_year, rings):
    def parent(variety, ring, year):
        return text(variety, 40) + text(ring, 10) + text(year, 4) + text("", 35)
    clutch = text("01/04/98", 8) + (3).to_bytes(2, "little") + bytes(2) + (3).to_bytes(2, "little") + bytes(2) + text(rings, 50)
    empty = text("", 8) + bytes(8) + text("", 50)
    return ((1).to_bytes(2, "little") + parent("Verde", male_ring, male_year) +
            parent("Isabela", female_ring, female_year) + clutch + empty * 6 + text("", 152))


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
