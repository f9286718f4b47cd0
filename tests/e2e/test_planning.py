"""Planning the coming season through the real program: the plan of a season without cards from
the previous season's young, their sexes kept from one run to the next, and the plan kept as the
season's cards, the same bytes "Altas" writes."""
import os
import unittest

from tmux_driver import breeder, clutch, pair, parse_bin, start_configured

BIN = None


def aviary():
    # 2025: two pairs, each ringing two young; no card of 2026 yet.
    first = pair("12AB-1", "2023", "12AB-2", "2023", "",
                 clutches=[clutch("10/03/25", 2, 0, 2, 0, "101 102")])
    second = pair("12AB-3", "2023", "12AB-4", "2023", "",
                  clutches=[clutch("12/03/25", 2, 0, 2, 0, "12AB-103 12AB-104")])
    return {"CRIADOR.DAT": breeder("12AB", "2026"), "12AB025.DAT": first + second}


class Planning(unittest.TestCase):
    def start(self, workdir=None, files=None):
        p = start_configured(BIN, files=files) if workdir is None else None
        if p is None:
            from tmux_driver import Pane
            p = Pane(BIN, workdir=workdir)
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x")
        p.wait_for("Menu Principal:")
        return p

    def open_plan(self, p):
        p.keys("3", "Enter")
        p.wait_for("Consultas generales")
        p.keys("6", "Enter")
        p.wait_for("Plan de cruces.")
        p.fill("12AB", "2026")
        p.keys("Enter", "Enter")

    def test_a_season_without_cards_planned_from_last_seasons_young(self):
        p = self.start(files=aviary())
        p.keys("3", "Enter")
        p.wait_for("Consultas generales")
        p.keys("3", "Enter")
        p.wait_for("Regenerar base de pajaros.")
        p.keys("End")
        p.wait_for("regenerada correctamente.")
        p.keys("x")
        p.wait_for("Consultas generales")
        p.keys("4", "Enter")
        p.wait_for("Menu Principal:")
        self.open_plan(p)
        p.wait_for("Temporada sin fichas: los adultos de las fichas de 2025 y las crías de 2025.")
        p.wait_for("Sin sexo conocido (dáselo en Sexos):")
        # The young's sexes: 101 and 103 males, 102 and 104 hens.
        p.keys("s")
        p.wait_for("Crías de 2025 del criador 12AB")
        p.keys("m", "h", "m", "h", "Escape")
        p.wait_for("PLAN DE CRUCES: CANDIDATOS")
        self.assertNotIn("Sin sexo conocido", "\n".join(p.text()))
        p.keys("p")
        p.wait_for("PLAN DE CRUCES: PLAN")
        p.wait_for("Plan de la temporada 2026 del criador 12AB: 4 machos, 4 hembras")
        self.assertTrue(any(r.strip(" ║").startswith("Macho 12AB-") and " x Hembra 12AB-" in r
                            for r in p.text()))
        p.keys("Escape")
        p.wait_for("Consultas generales")
        with open(os.path.join(p.dir, "zorvel-sexos.txt"), "rb") as f:
            self.assertEqual(f.read(), b"zorvel sexos 1\nM 12AB1012025\nH 12AB1022025\n"
                                       b"M 12AB1032025\nH 12AB1042025\n")
        p.keys("4", "Enter", "6", "Enter")  # back to the main menu, and out
        p.wait_for("Pulsa [ENTER] para salir")
        p.keys("Enter")
        self.assertEqual(p.exit_status(), 0)

        # Another run on the same folder: the sexes are known, the plan kept as cards.
        q = self.start(workdir=p.dir)
        self.open_plan(q)
        q.wait_for("PLAN DE CRUCES: CANDIDATOS")
        self.assertNotIn("Sin sexo conocido", "\n".join(q.text()))
        q.keys("g")
        q.wait_for("¿Creo las fichas de las 4 parejas del plan en la temporada 2026? (s/n)")
        q.keys("s")
        q.wait_for("Creadas 4 fichas en la")
        q.keys("x", "Escape")
        q.wait_for("Desea regenerar la base de datos general (s/n)?")  # as after "Altas"
        q.keys("n")
        q.wait_for("Consultas generales")
        with open(os.path.join(q.dir, "12AB026.DAT"), "rb") as f:
            planned = f.read()
        self.assertEqual(len(planned), 4 * 794)
        first = planned[:794]

        # The first of those pairs through "Altas", typed in a folder of its own: the same bytes.
        files = aviary()
        with open(os.path.join(q.dir, "GTIPOS.DAT"), "rb") as f:
            files["GTIPOS.DAT"] = f.read()
        r = self.start(files=files)
        r.keys("1", "Enter")
        r.wait_for("Introduce tu número de criador:")
        r.fill("12AB")
        r.keys("Enter")
        r.wait_for("Menu: ALTAS")
        male_ring, male_year = first[42:52].decode("cp437").rstrip(), first[52:56].decode()
        hen_ring, hen_year = first[131:141].decode("cp437").rstrip(), first[141:145].decode()
        r.fill(male_ring, male_year)
        r.keys("Enter", "Enter")
        r.fill(hen_ring, hen_year)
        r.keys("End")
        r.wait_for("deseas dar el alta? (s/n)")
        r.keys("s")
        r.wait_for("Deseas continuar dando altas? (s/n)")
        r.keys("n")
        r.wait_for("GESTION DE PAREJAS")
        with open(os.path.join(r.dir, "12AB026.DAT"), "rb") as f:
            self.assertEqual(f.read(), first)


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
