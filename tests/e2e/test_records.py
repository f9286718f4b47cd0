"""Records a breeder can trust, through the real program: young rings written either way, a base
that says what it lacks, [Fin] that keeps what was typed, clutches checked, ways out."""
import os
import unittest

from tmux_driver import breeder, clutch, pair, parse_bin, start_configured

BIN = None


def aviary():
    # 2025: 12AB-1 x 12AB-2 ring their young the way the parents' rings are written; 2026: two of
    # those young paired, full siblings.
    parents = pair("12AB-1", "2024", "12AB-2", "2024", "",
                   clutches=[clutch("10/03/25", 4, 0, 4, 0, "12AB-101 12AB-102 103")])
    siblings = pair("12AB-101", "2025", "12AB-102", "2025", "")
    return {"CRIADOR.DAT": breeder("12AB", "2026"), "12AB025.DAT": parents,
            "12AB026.DAT": siblings}


class Records(unittest.TestCase):
    def start(self, files):
        p = start_configured(BIN, files=files)
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x")
        p.wait_for("Menu Principal:")
        return p

    def regenerate_as_offered(self, p):
        p.keys("3", "Enter")
        p.wait_for("Consultas generales")
        p.keys("3", "Enter")
        p.wait_for("Regenerar base de pajaros.")
        self.assertIn("Año de inicio: 2025", p.row(6))  # the seasons on disk, offered
        self.assertIn("Año de fin: 2026", p.row(6))
        p.keys("End")
        p.wait_for("regenerada correctamente.")
        p.keys("x")
        p.wait_for("Consultas generales")

    def test_young_rings_either_way_give_the_card_its_f_and_the_father_his_young(self):
        p = self.start(aviary())
        self.regenerate_as_offered(p)
        p.keys("2", "Enter")
        p.wait_for("Busqueda de descendientes.")
        p.fill("12AB", "1", "2024", "2025", "2025")
        p.wait_for("Pulsa una tecla para continuar")
        listing = "\n".join(p.text())
        for young in ("12AB-101    : Verde", "12AB-102    : Isabela", "12AB-103    :"):
            self.assertIn("║   " + young, listing)
        p.keys("x")
        p.wait_for("Consultas generales")
        p.keys("4", "Enter")
        p.wait_for("Menu Principal:")
        p.keys("1", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12AB")
        p.wait_for("GESTION DE PAREJAS")
        p.keys("3", "Enter")
        p.wait_for("Menu: MODIFICAR")
        p.wait_for("F crías 25,00 %")
        self.assertEqual(p.row(21)[18:].strip(" ║"), "")  # nothing to warn of: the base is whole

    def test_a_partial_base_is_asked_about_and_told_on_the_card(self):
        p = self.start(aviary())
        p.keys("3", "Enter")
        p.wait_for("Consultas generales")
        p.keys("3", "Enter")
        p.wait_for("Regenerar base de pajaros.")
        p.fill("2026", "2026")
        p.wait_for("La temporada 2025 está en el disco y no entrará en la base.")
        p.keys("s")
        p.wait_for("regenerada correctamente.")
        p.keys("x")
        p.wait_for("Consultas generales")
        p.keys("5", "Enter")
        p.wait_for("Consanguinidad.")
        p.wait_for("Base sin actualizar: regenera (Consultas generales, 3)")
        p.keys("Escape")
        p.wait_for("Consultas generales")
        p.keys("4", "Enter", "1", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12AB")
        p.keys("3", "Enter")
        p.wait_for("Menu: MODIFICAR")
        p.wait_for("F crías 0,00 %")  # the siblings are in the base, their parents are not
        self.assertIn("Base sin actualizar: regenera (Consultas generales, 3)", p.row(21))

    def test_fin_keeps_what_was_typed_on_a_remark_and_in_a_search(self):
        p = self.start(aviary())
        self.regenerate_as_offered(p)
        # Consanguinidad: the hen's year typed and [Fin] pressed without Enter.
        p.keys("5", "Enter")
        p.wait_for("Consanguinidad.")
        p.fill("12AB", "101", "2025", "12AB", "102")
        p.type("2025")
        p.keys("End")
        p.wait_for("CONSANGUINIDAD")
        self.assertIn("Hembra: 12AB-102 (2025)", p.row(4))
        self.assertIn("de sus crías (F): 25,00 %", p.row(6))
        p.keys("x")
        p.wait_for("Consultas generales")
        p.keys("4", "Enter", "1", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12AB")
        p.keys("Enter")
        p.wait_for("Menu: ALTAS")
        p.keys("Up")  # from the male's ring up to the remarks
        p.type("Pareja de prueba")
        p.keys("End")
        p.wait_for("deseas dar el alta? (s/n)")
        p.keys("s")
        p.wait_for("Deseas continuar dando altas? (s/n)")
        p.keys("n")
        p.wait_for("GESTION DE PAREJAS")
        with open(os.path.join(p.dir, "12AB026.DAT"), "rb") as f:
            cards = f.read()
        self.assertEqual(len(cards), 2 * 794)
        self.assertEqual(cards[794 + 642:794 + 658], b"Pareja de prueba")

    def test_clutches_are_checked_and_no_goes_back_to_the_card(self):
        p = self.start(aviary())
        p.keys("1", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12AB")
        p.keys("Enter")
        p.wait_for("Menu: ALTAS")
        p.fill("12AB-7", "2024", "", "", "12AB-8", "2024", "", "", "31/02/26", "4", "6")
        p.wait_for("Aviso: puesta 1: la fecha 31/02/26 no existe")
        self.assertIn(" 0", p.row(13)[29:33])  # no negative hatched count proposed
        p.keys("Up", "Up", "Up")
        p.fill("01/03/26")
        p.wait_for("Aviso: puesta 1: más fallados (6) que huevos (4)")
        p.fill("6")  # six eggs after all
        p.wait_for("Cursor arriba, abajo. [FIN] Valida Ficha.")
        self.assertNotIn("Aviso", p.row(21))  # mended, gone
        p.keys("End")
        p.wait_for("deseas dar el alta? (s/n)")
        p.wait_for("[N] Vuelve a ella. [ESC] Sale sin guardar.")
        p.keys("n")  # back to the card, with what was typed
        p.wait_for("Cursor arriba, abajo. [FIN] Valida Ficha.")
        self.assertIn("12AB-7", p.row(7))
        p.keys("End")
        p.wait_for("deseas dar el alta? (s/n)")
        p.keys("Escape")  # leaves without saving
        p.wait_for("Deseas continuar dando altas? (s/n)")
        p.keys("n")
        p.wait_for("GESTION DE PAREJAS")
        self.assertIn("N. de parejas  :    1", p.row(5))

    def test_ways_out_of_the_login(self):
        files = aviary()
        files["CRIADOR.DAT"] = breeder("12AB", "2026", password="clave")
        p = self.start(files)
        p.keys("1", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12AB")
        p.wait_for("[ 1 ] Ana       , introduce tu clave de acceso por favor:")
        p.keys("Escape")  # a number typed by mistake is left, no try counted
        p.wait_for("Menu Principal:")
        p.keys("Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12AB")
        p.type("clavx")
        p.keys("BSpace")
        p.type("e")
        p.keys("Enter")
        p.wait_for("GESTION DE PAREJAS")


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
