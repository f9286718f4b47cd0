"""Colour genetics through the real program: the young of a card's pair from the general
queries, the settings saved and used, [F2] on the pair card, and zorvel colores."""
import os
import subprocess
import tempfile
import unittest

from tmux_driver import breeder, clutch, pair, parse_bin, start_configured

BIN = None


def aviary():
    # The working season 2026: one card, a cock carrying isabela and a green hen.
    card = pair("12AB-401", "2024", "12AB-402", "2024", "", clutches=[clutch("")],
                male_variety="Verde /isabela", female_variety="Verde")
    return {"CRIADOR.DAT": breeder("12AB", "2026"), "12AB026.DAT": card}


class Genetics(unittest.TestCase):
    def start(self):
        p = start_configured(BIN, files=aviary())
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x")
        p.wait_for("Menu Principal:")
        return p

    def young_of_the_card(self, p):
        p.keys("1", "Enter")
        p.wait_for("Crías de una pareja.")
        p.keys(*["Enter"] * 8)
        p.fill("12AB")
        p.type("1")
        p.keys("End")
        p.wait_for("CRIAS DE UNA PAREJA")

    def test_the_young_of_a_pair_and_the_settings_from_the_menus(self):
        p = self.start()
        p.keys("3", "Enter")
        p.wait_for("[7] Genética del color")
        p.keys("7", "Enter")
        p.wait_for("Genética del color")
        p.wait_for("[6] Vuelta al menu anterior")
        self.young_of_the_card(p)
        p.wait_for("Macho: 12AB-401 (2024) Verde /isabela")
        p.wait_for("     97/200   48,5 %  isabela")
        p.wait_for("Lo que no se ve se supone sin factores")
        p.keys("c")
        p.wait_for("Con portadores")
        p.wait_for("     97/200   48,5 %  negro /isabela")
        p.keys("Escape")
        p.wait_for("Crías de una pareja.")
        p.keys("Escape")
        p.wait_for("[5] Ajustes de genética")
        p.keys("5", "Enter")
        p.wait_for("AJUSTES DE GENÉTICA")
        p.type("10")
        p.keys("End")
        p.wait_for("Ajustes guardados en")
        p.keys("x")
        p.wait_for("[1] Crías de una pareja")
        with open(os.path.join(p.dir, "ZORGEN.CFG"), "rb") as f:
            self.assertTrue(f.read().startswith(b"recombinacion_bruno_agata=10,0\r\n"))
        self.young_of_the_card(p)
        p.wait_for("       9/20   45,0 %  isabela")
        p.wait_for("recombinación bruno-ágata 10 %")

    def test_f2_on_the_pair_card(self):
        p = self.start()
        p.keys("1", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12AB")
        p.keys("Enter")
        p.wait_for("Menu: ALTAS")
        p.wait_for("[F2] Colores de las crías")
        p.fill("12AB-403", "2024", "Agata")
        p.keys("Enter")
        p.fill("12AB-404", "2024", "Bruno")
        p.keys("F2")
        p.wait_for("CRIAS DE UNA PAREJA")
        p.wait_for("Macho: 12AB-403 (2024) Agata")
        p.wait_for("        1/1    100 %  negro")
        p.keys("c")
        p.wait_for("        1/1    100 %  negro /bruno /ágata")
        p.keys("Escape")
        p.wait_for("Menu: ALTAS")
        p.wait_for("[F2] Colores de las crías")


def pedigree():
    # 2025: 401 x 402, both green, ring 501 and 502; 2026: their son 501 x 403 and 404 x their
    # daughter 502, who is brown: her father carries brown for certain, his son with 1/2.
    first = pair("12AB-401", "2024", "12AB-402", "2024", "",
                 clutches=[clutch("01/04/25", 2, 0, 2, 0, "501 502")],
                 male_variety="Verde", female_variety="Verde")
    second = (pair("12AB-501", "2025", "12AB-403", "2024", "", clutches=[clutch("")],
                   male_variety="Verde", female_variety="Verde") +
              pair("12AB-404", "2024", "12AB-502", "2025", "", clutches=[clutch("")],
                   male_variety="Verde", female_variety="Bruno"))
    return {"CRIADOR.DAT": breeder("12AB", "2026"), "12AB025.DAT": first, "12AB026.DAT": second}


class Carriers(unittest.TestCase):
    def test_a_factors_carriers_a_birds_and_the_review(self):
        p = start_configured(BIN, files=pedigree())
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "3", "Enter")
        p.wait_for("Consultas generales")
        p.keys("3", "Enter")
        p.regenerate("2025", "2026")
        p.keys("x")
        p.wait_for("[7] Genética del color")
        p.keys("7", "Enter")
        p.wait_for("[3] Portadores de un factor")
        p.keys("3", "Enter")
        p.wait_for("Portadores de un factor.")
        p.type("bruno")
        p.keys("End")
        p.wait_for("Portadores de bruno desde el 50 % (frecuencia en los fundadores: 5 %)")
        p.wait_for("12AB-401 (2024) Verde  macho  no lo muestra; portador seguro")
        p.wait_for("12AB-501 (2025) Verde  macho  no lo muestra; portador 50,0 %")
        p.keys("Escape")
        p.wait_for("Portadores de un factor.")
        p.keys("Escape")
        p.wait_for("[2] Portadores de un pájaro")
        p.keys("2", "Enter")
        p.wait_for("Portadores de un pájaro.")
        p.fill("12AB", "502")
        p.type("2025")
        p.keys("End")
        p.wait_for("12AB-502 (2025) Bruno, hembra")
        p.wait_for("lo muestra")
        self.assertIn("bruno              5 %   lo muestra", p.row(6))
        p.keys("Escape", "Escape")
        p.wait_for("[4] Revisar colores")
        p.keys("4", "Enter")
        p.wait_for("No hay problemas en los colores.")
        p.keys("Escape")
        p.wait_for("[1] Crías de una pareja")
        p.keys("1", "Enter")
        p.wait_for("Crías de una pareja.")
        p.fill("12AB", "501", "2025", "")
        p.fill("12AB", "403")
        p.type("2024")
        p.keys("End")
        p.wait_for("CRIAS DE UNA PAREJA")
        p.keys("p")
        p.wait_for("Lo que se ve, según el pedigrí")
        p.wait_for("        3/4   75,0 %  negro")
        p.wait_for("        1/4   25,0 %  bruno")


class ColourCommand(unittest.TestCase):
    def test_the_command_prints_both_lists_and_writes_the_csv(self):
        folder = tempfile.mkdtemp(prefix="zorvel-e2e-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        csv = os.path.join(folder, "crias.csv")
        done = subprocess.run([os.path.join(BIN, "zorvel"), "colores", "--macho", "Negro /satiné",
                               "--hembra", "Isabela", "--portadores", "--csv", csv,
                               "--dir", folder], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.split("\n")[:6], [
            "Machos", "97/200  48,5 %  isabela /satiné", "97/200  48,5 %  negro /isabela",
            "3/200  1,5 %  bruno /isabela", "3/200  1,5 %  ágata /isabela /ágata satiné", ""])
        with open(csv, "rb") as f:
            self.assertTrue(f.read().startswith(
                b"\xef\xbb\xbfsexo,fraccion,por_ciento,color,con_portadores,genotipo\r\n"))
        bad = subprocess.run([os.path.join(BIN, "zorvel"), "colores", "--macho", "Verde pintón",
                              "--hembra", "Verde", "--dir", folder], capture_output=True, text=True)
        self.assertEqual(bad.returncode, 1)
        self.assertIn("macho 'Verde pintón': no entiendo 'pinton'", bad.stderr)


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
