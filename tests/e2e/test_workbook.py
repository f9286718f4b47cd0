"""zorvel exportar --libro: one workbook with a sheet per file, read back as a spreadsheet reads it:
rings and dates as written are text, counts are numbers, ISO dates are date cells, the header row
is frozen and filtered."""
import os
import re
import subprocess
import tempfile
import unittest
import zipfile

from tmux_driver import breeder, clutch, pair, parse_bin

BIN = None


def cells(xml):
    """{reference: (type, style, value)} of a sheet's cells."""
    out = {}
    for m in re.finditer(r'<c r="([A-Z]+\d+)"([^>]*)>(.*?)</c>', xml):
        attrs, body = m.group(2), m.group(3)
        kind = re.search(r't="(\w+)"', attrs)
        style = re.search(r's="(\d+)"', attrs)
        text = re.search(r"<t[^>]*>(.*?)</t>", body)
        value = re.search(r"<v>(.*?)</v>", body)
        out[m.group(1)] = (kind.group(1) if kind else "n", style.group(1) if style else "0",
                           text.group(1) if text else value.group(1) if value else "")
    return out


class Workbook(unittest.TestCase):
    def club(self, card):
        # A folder of its own with breeder 12AB and the one card of its 2026 season.
        folder = tempfile.mkdtemp(prefix="zorvel-e2e-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        with open(os.path.join(folder, "CRIADOR.DAT"), "wb") as f:
            f.write(breeder("12AB", "2026"))
        with open(os.path.join(folder, "12AB026.DAT"), "wb") as f:
            f.write(card)
        return folder

    def test_a_sheet_per_file_with_typed_cells(self):
        folder = self.club(pair("12AB-001", "2025", "12AB-002", "2025", "",
                                clutches=[clutch("10/03/26", 4, 1, 3, 0, "501 502")],
                                male_variety="Verde; claro", female_variety="Isabela"))
        book = os.path.join(folder, "club.xlsx")
        done = subprocess.run([os.path.join(BIN, "zorvel"), "exportar", "--libro", book,
                               "--dir", folder], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Exportados 1 criadores, 1 parejas y 0 pájaros en " + book, done.stdout)
        z = zipfile.ZipFile(book)
        workbook = z.read("xl/workbook.xml").decode()
        self.assertEqual(re.findall(r'<sheet name="([^"]+)"', workbook),
                         ["criadores", "parejas", "pájaros"])
        sheet = z.read("xl/worksheets/sheet2.xml").decode()
        c = cells(sheet)
        self.assertEqual(c["A1"][2], "criador")
        self.assertEqual(c["H2"][::2], ("inlineStr", "001"))      # the ring as written
        self.assertEqual(c["Q2"][::2], ("inlineStr", "10/03/26"))  # the date as written
        self.assertEqual(c["B2"][::2], ("n", "2026"))              # the season, a number
        self.assertEqual(c["S2"][::2], ("n", "4"))                 # the eggs, a number
        kind, style, serial = c["R2"]                              # 2026-03-10, a date cell
        self.assertEqual((kind, serial), ("n", "46091"))
        styles = z.read("xl/styles.xml").decode()
        self.assertIn('formatCode="dd/mm/yyyy"', styles)
        self.assertNotEqual(style, "0")
        self.assertIn('state="frozen"', sheet)
        self.assertIn('<autoFilter ref="A1:', sheet)
        self.assertIn("<cols>", sheet)
        # Never over what is there.
        again = subprocess.run([os.path.join(BIN, "zorvel"), "exportar", "--libro", book,
                                "--dir", folder], capture_output=True, text=True)
        self.assertEqual(again.returncode, 1)
        self.assertIn("ya existe", again.stderr)
        self.assertEqual(sorted(os.listdir(folder)), ["12AB026.DAT", "CRIADOR.DAT", "club.xlsx"])


    def test_the_tools_tables_as_workbooks(self):
        folder = self.club(pair("12AB-001", "2025", "12AB-002", "2025", "",
                                clutches=[clutch("10/03/26", 7, 2, 5, 1, "501 502")]))
        zorvel = os.path.join(BIN, "zorvel")
        stats = os.path.join(folder, "e.xlsx")
        done = subprocess.run([zorvel, "estadisticas", "12AB", "2026", "2026", "-o",
                               os.path.join(folder, "e.pdf"), "--csv", stats, "--dir", folder],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        z = zipfile.ZipFile(stats)
        self.assertEqual(re.findall(r'<sheet name="([^"]+)"', z.read("xl/workbook.xml").decode()),
                         ["estadisticas"])
        c = cells(z.read("xl/worksheets/sheet1.xml").decode())
        self.assertEqual(c["B2"][::2], ("n", "7"))                    # eggs, a number
        kind, style, share = c["G2"]                                  # Ifa: 2 of 7 failed
        self.assertAlmostEqual(float(share), 2 / 7, places=3)         # a share, shown in %
        self.assertIn('formatCode="0.0%"', z.read("xl/styles.xml").decode())
        plan = os.path.join(folder, "plan.xlsx")
        done = subprocess.run([zorvel, "cruces", "12AB", "2026", "--csv", plan, "--dir", folder],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        names = re.findall(r'<sheet name="([^"]+)"',
                           zipfile.ZipFile(plan).read("xl/workbook.xml").decode())
        self.assertEqual(names, ["tabla", "plan"])


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
