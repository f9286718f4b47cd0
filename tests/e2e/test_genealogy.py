"""The ancestor tree and the descendant search through the real program, after a regeneration."""
import unittest

from tmux_driver import breeder, clutch, pair, parse_bin, start_configured

BIN = None


def club():
    # 1998: 12-1 x 12-2 ring 12-10 and 12-11; 1999: 12-10 (their son) x 13-5 ring 20 and 21.
    first = pair("12-1", "1996", "12-2", "1996", "", clutches=[clutch("01/04/98", 2, 0, 2, 0, "10 11")],
                 male_variety="Verde", female_variety="Isabela")
    second = pair("12-10", "1998", "13-5", "1997", "", clutches=[clutch("03/04/99", 2, 0, 2, 0, "20 *21")],
                  male_variety="Agata", female_variety="Mosaico")
    return {"CRIADOR.DAT": breeder("12", "1999"), "12998.DAT": first, "12999.DAT": second}


class Genealogy(unittest.TestCase):
    def queries(self):
        p = start_configured(BIN, files=club())
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "3", "Enter")
        p.wait_for("Consultas generales")
        p.keys("3", "Enter")
        p.regenerate("1998", "1999")
        p.keys("x")
        p.wait_for("Consultas generales")
        return p

    def test_tree_and_descendants(self):
        p = self.queries()
        p.keys("1", "Enter")
        p.wait_for("Busqueda de ascendientes.")
        p.fill("12", "21", "1999")  # the young bird *21 of 1999: key 12211999
        p.wait_for("Pulsa la tecla [Fin] para terminar")
        rows = p.text()
        self.assertIn("Agata", rows[2])           # the father, upper card
        self.assertIn("Mosaico", rows[14])        # the mother, lower card
        self.assertIn("Criador: 1221", rows[10])
        p.keys("Left")  # the father's parents
        p.wait_for("Verde")
        self.assertIn("Isabela", p.text()[14])
        p.keys("Down")  # the mother's, never recorded
        p.wait_for("No hay datos disponibles del macho")
        self.assertIn("No hay datos disponibles de la hembra", p.text()[14])
        p.keys("End")
        p.wait_for("Consultas generales")

        p.keys("2", "Enter")
        p.wait_for("Busqueda de descendientes.")
        p.fill("12", "10", "1998", "1998", "2000")
        p.wait_for("Pulsa una tecla para continuar")
        rows = [r.rstrip() for r in p.text()]
        self.assertEqual(rows[0], "12101998")
        self.assertEqual(rows[1], "Variedad: Agata")
        self.assertEqual(rows[3], "╠═ Año: 1998")
        self.assertEqual(rows[4], "╠═ Año: 1999")
        # A key is read back as 4 characters of breeder number: "12" + "20" + "1999".
        self.assertEqual(rows[5], "║   1220-       :")
        self.assertEqual(rows[6], "║   1221-       :")
        self.assertEqual(rows[7], "╠═ Año: 2000")
        p.keys("x")
        p.wait_for("Consultas generales")


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
