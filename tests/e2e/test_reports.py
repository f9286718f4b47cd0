"""The reports through the real program: statistics of a small club and a printed report."""
import os
import subprocess
import tempfile
import unittest

from tmux_driver import breeder, clutch, pair, parse_bin, start_configured

BIN = None


def club():
    first = pair("12-1", "1997", "12-2", "1997", "", clutches=[clutch("01/04/98", 4, 1, 3, 1, "5 6 7")])
    second = pair("12-3", "1997", "12-4", "1997", "", clutches=[clutch("02/04/98", 5, 0, 5, 0, "8")])
    third = pair("12-5", "1998", "12-6", "1998", "", clutches=[clutch("01/05/99", 2, 2, 0, 0, "")])
    return {"CRIADOR.DAT": breeder("12", "1999"),
            "12998.DAT": first + second, "12999.DAT": third}


def without_spooler(folder):
    """No print system to reach, so that nothing really prints and every job is kept."""
    return "env -u ZORVEL_PRINTER CUPS_SERVER=%s %s" % (os.path.join(folder, "no-such.sock"),
                                                         os.path.join(BIN, "zorvel"))


class Reports(unittest.TestCase):
    def open_reports(self, lang="C.UTF-8"):
        p = start_configured(BIN, files=club(), command=without_spooler(tempfile.gettempdir()),
                             lang=lang)
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "4", "Enter")
        p.wait_for("Gestión de Informes")
        return p

    def test_statistics_of_a_small_club(self):
        p = self.open_reports()
        p.keys("2", "Enter")
        p.wait_for("Introduce criador, año inicio, y año final.")
        p.fill("12", "1998", "1999")
        p.wait_for("ESTADISTICAS DE PAREJAS POR AÑOS")
        rows = p.text()
        self.assertIn(" Año     Hu.  Fa.  Ifa(%)", rows[9])
        self.assertIn(" 1998      9    1   11.1%    8    1   12.5%    7    88.9%     87.5%", rows[10])
        self.assertIn(" 1999      2    2   %100.0%    0    0            0  ", rows[11])
        self.assertIn("=" * 71, rows[12])
        self.assertIn(" Total    11    3   27.3%    8    1   12.5%    7", rows[13])
        p.keys("x")
        p.wait_for("Gestión de Informes")

    def test_printed_cards_without_a_printer_become_a_pdf(self):
        p = self.open_reports()
        p.keys("1", "Enter")
        p.wait_for("Se imprimirán dos fichas")
        p.fill("12", "1998", "1998")
        p.wait_for("Asegurese que la impresora tiene papel")
        p.keys("x")
        p.wait_for("impresiones/")
        folder = os.path.join(p.dir, "impresiones")
        names = sorted(os.listdir(folder))
        self.assertEqual([os.path.splitext(n)[1] for n in names], [".pdf", ".txt"])
        with open(os.path.join(folder, names[1]), "rb") as f:
            stream = f.read()
        self.assertEqual(stream.count(b"\f\r\n"), 1)  # two pairs: one sheet
        self.assertIn("Año: ".encode("cp437") + b" 1998 ", stream)
        text = subprocess.run(["pdftotext", "-layout", os.path.join(folder, names[0]), "-"],
                              capture_output=True, text=True).stdout
        self.assertEqual(text.count("--- MACHO ---"), 2)
        self.assertIn("Pareja numero: 2", " ".join(text.split()))
        p.keys("x")
        p.wait_for("Gestión de Informes")

    def test_the_numbers_are_the_same_in_every_language(self):
        """The statistics screen, the printed chart and its CSV give the same bytes under C and
        under a Spanish locale, whose decimal separator is a comma."""
        seen = {}
        for lang in ("C", "es_ES.UTF-8"):
            p = self.open_reports(lang)
            p.keys("2", "Enter")
            p.wait_for("Introduce criador, año inicio, y año final.")
            p.fill("12", "1998", "1999")
            p.wait_for("ESTADISTICAS DE PAREJAS POR AÑOS")
            screen = p.text()
            p.keys("x")
            p.wait_for("Gestión de Informes")
            p.keys("6", "Enter")
            p.wait_for("Se imprimirá un gráfico")
            p.fill("12", "1998", "1999")
            p.wait_for("impresiones/")
            folder = os.path.join(p.dir, "impresiones")
            names = sorted(os.listdir(folder))
            self.assertEqual([os.path.splitext(n)[1] for n in names], [".pdf", ".txt"])
            with open(os.path.join(folder, names[1]), "rb") as f:
                printed = f.read()
            chart = subprocess.run(["pdftotext", "-layout", os.path.join(folder, names[0]), "-"],
                                   capture_output=True, text=True).stdout
            env = dict(os.environ, LANG=lang, LC_ALL=lang)
            subprocess.run([os.path.join(BIN, "zorvel"), "estadisticas", "12", "1998", "1999",
                            "--csv", "cifras.csv", "-o", "g.pdf"], cwd=p.dir, env=env, check=True,
                           capture_output=True)
            with open(os.path.join(p.dir, "cifras.csv"), "rb") as f:
                csv = f.read()
            seen[lang] = (screen, printed, chart, csv)
        self.assertIn(" 1998      9    1   11.1%", "\n".join(seen["C"][0]))
        self.assertIn(b"11.1%", seen["C"][1])
        self.assertIn("11.1%", seen["C"][2])
        self.assertIn(b"1998,9,1,8,1,7,11.1,12.5,88.9,87.5", seen["C"][3])
        for what, c, es in zip(("screen", "printed", "chart", "csv"), seen["C"], seen["es_ES.UTF-8"]):
            self.assertEqual(c, es, what)


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
