"""Printing through a real print system of the test's own: a CUPS scheduler started in a
temporary directory with a PDF printer (Debian's cups-pdf) as its default queue, and zorvel
run under a Spanish locale, as on a Spanish-language machine."""
import glob
import os
import pwd
import re
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

from tmux_driver import breeder, pair, parse_bin, start_configured

BIN = None
CUPSD = "/usr/sbin/cupsd"
CUPS_PDF = "/usr/lib/cups/backend/cups-pdf"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
LANG = "es_ES.UTF-8"


def missing():
    if os.geteuid() != 0:
        return "the scheduler is started as root"
    for tool in (CUPSD, "/usr/lib/cups/daemon/cups-exec", CUPS_PDF, PPD):
        if not os.path.exists(tool):
            return "%s is not installed (Debian packages cups-daemon, printer-driver-cups-pdf)" % tool
    for tool in ("lpadmin", "cupsdisable", "pdfinfo", "pdftotext"):
        if not shutil.which(tool):
            return "%s is not installed (Debian packages cups-client, poppler-utils)" % tool
    locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower()
    if "es_es.utf8" not in locales:
        return "the locale %s is not generated (scripts/install-deps does it)" % LANG
    return None


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                          text=True).stdout


def pdf_info(path):
    return subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout


class Printing(unittest.TestCase):
    def setUp(self):
        why = missing()
        if why:
            self.skipTest(why)
        self.root = tempfile.mkdtemp(prefix="zorvel-cups-")
        os.chmod(self.root, 0o755)
        for d in ("spool", "cache", "log", "state", "bin/backend", "bin/filter", "bin/daemon"):
            os.makedirs(os.path.join(self.root, d))
        shutil.copy("/usr/lib/cups/daemon/cups-exec", os.path.join(self.root, "bin/daemon"))
        shutil.copy(CUPS_PDF, os.path.join(self.root, "bin/backend"))
        for f in os.listdir("/usr/lib/cups/filter"):
            os.symlink(os.path.join("/usr/lib/cups/filter", f), os.path.join(self.root, "bin/filter", f))
        self.socket = os.path.join(self.root, "cups.sock")
        with open(os.path.join(self.root, "cupsd.conf"), "w") as f:
            f.write("Listen %s\nLogLevel warn\nWebInterface No\nPreserveJobFiles Yes\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n" % self.socket)
        with open(os.path.join(self.root, "cups-files.conf"), "w") as f:
            f.write("ServerRoot {r}\nServerBin {r}/bin\nDataDir /usr/share/cups\nRequestRoot {r}/spool\n"
                    "CacheDir {r}/cache\nStateDir {r}/state\nTempDir {r}/spool\n"
                    "ErrorLog {r}/log/error_log\nAccessLog {r}/log/access_log\n"
                    "PageLog {r}/log/page_log\nUser lp\nGroup lp\nSandboxing Relaxed\n".format(r=self.root))
        self.cupsd = subprocess.Popen([CUPSD, "-f", "-c", os.path.join(self.root, "cupsd.conf"),
                                       "-s", os.path.join(self.root, "cups-files.conf")])
        self.addCleanup(self.stop)
        deadline = time.time() + 10
        while not os.path.exists(self.socket) and time.time() < deadline:
            time.sleep(0.1)
        self.env = dict(os.environ, CUPS_SERVER=self.socket, LANG=LANG)
        self.env.pop("ZORVEL_PRINTER", None)
        for args in (["lpadmin", "-p", "PDF", "-E", "-v", "cups-pdf:/", "-P", PPD],
                     ["lpadmin", "-d", "PDF"]):
            subprocess.run(args, env=self.env, check=True, capture_output=True)
        # cups-pdf writes into the PDF folder of the user who printed.
        self.out = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")
        self.before = set(glob.glob(os.path.join(self.out, "*.pdf")))

    def stop(self):
        self.cupsd.terminate()
        self.cupsd.wait(timeout=10)
        for made in set(glob.glob(os.path.join(self.out, "*.pdf"))) - self.before:
            os.remove(made)
        shutil.rmtree(self.root, ignore_errors=True)

    def start(self):
        season = (pair("12-1", "1997", "12-2", "1997", "3 4", origin="Pérez Núñez",
                       remarks="Buena pareja ╔═╗ ñandú") +
                  pair("12-5", "1997", "12-6", "1997", "7") + pair("12-8", "1997", "12-9", "1997", ""))
        command = "env -u ZORVEL_PRINTER CUPS_SERVER=%s %s" % (self.socket, os.path.join(BIN, "zorvel"))
        p = start_configured(BIN, files={"CRIADOR.DAT": breeder("12", "1998"), "12998.DAT": season},
                             command=command, lang=LANG)
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "4", "Enter")
        p.wait_for("Gestión de Informes")
        return p

    def arrived(self, count, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            made = sorted(set(glob.glob(os.path.join(self.out, "*.pdf"))) - self.before)
            # cups-pdf makes the file first and writes it after: a PDF has come once it reads.
            if len(made) >= count and all("Pages:" in pdf_info(m) for m in made):
                return made
            time.sleep(0.2)
        log = open(os.path.join(self.root, "log/error_log")).read()[-2000:]
        raise AssertionError("%d PDFs did not arrive in %s\n%s" % (count, self.out, log))

    def test_cards_and_blank_sheets_print_a_page_a_sheet_under_their_titles(self):
        p = self.start()
        p.keys("1", "Enter")
        p.wait_for("Se imprimirán dos fichas")
        p.fill("12", "1998", "1998")
        p.wait_for("Asegurese que la impresora tiene papel")
        p.keys("x")
        p.wait_for("Enviado a la impresora PDF", timeout=30)
        p.wait_for("2 hojas.")
        p.keys("x")
        p.wait_for("Gestión de Informes")
        p.keys("3", "Enter")
        p.wait_for("Introduce criador y número de hojas a imprimir.")
        p.fill("12", "1998", "2")
        p.wait_for("Asegurese que la impresora tiene papel")
        p.keys("x")
        p.wait_for("Enviado a la impresora PDF", timeout=30)
        p.keys("x")
        p.wait_for("Gestión de Informes")
        self.assertFalse(os.listdir(os.path.join(p.dir, "impresiones")))  # nothing kept

        # What the printer made: a page a sheet, under a name cups-pdf takes from the job's title.
        made = self.arrived(2)
        names = sorted(os.path.basename(m) for m in made)
        self.assertIn("ZORVEL__2_hojas_en_blanco", names[0])
        self.assertIn("ZORVEL__fichas_1998_del_criador_12", names[1])
        titles = []
        for m in made:
            info = pdf_info(m)
            self.assertRegex(info, r"Pages:\s+2\n", m)
            self.assertRegex(info, r"\(A4\)", m)
            titles.append(re.search(r"Title:\s+\(?(.*?)\)?\n", info).group(1))
        self.assertEqual(sorted(titles), ["ZORVEL: 2 hojas en blanco",
                                          "ZORVEL: fichas 1998 del criador 12"])
        # What the print system was given: our own A4 PDF, its text whole.
        spooled = [os.path.join(self.root, "spool", "d%05d-001" % job) for job in (1, 2)]
        texts = []
        for document in spooled:
            info = pdf_info(document)
            self.assertRegex(info, r"Pages:\s+2\n", document)
            self.assertIn("595.28 x 841.89 pts (A4)", info, document)
            texts.append(pdf_text(document))
        cards, sheets = texts
        self.assertRegex(cards, r"Pareja numero:\s+1\n")
        self.assertIn("Año:", cards)
        self.assertIn("Pérez Núñez", cards)
        self.assertIn("╔═╗ ñandú", cards)
        self.assertIn("Control de puestas (fecha, huevos, fallos, pajaros, bajas y anillas).", sheets)
        self.assertEqual(sheets.count("Observaciones:"), 4)

    def test_a_stopped_printer_keeps_the_job_and_says_why(self):
        subprocess.run(["cupsdisable", "PDF"], env=self.env, check=True, capture_output=True)
        p = self.start()
        p.keys("3", "Enter")
        p.wait_for("Introduce criador y número de hojas a imprimir.")
        p.fill("12", "1998", "1")
        p.wait_for("Asegurese que la impresora tiene papel")
        p.keys("x")
        p.wait_for("está detenida", timeout=30)
        p.wait_for("impresiones/")
        kept = sorted(os.listdir(os.path.join(p.dir, "impresiones")))
        self.assertEqual([os.path.splitext(k)[1] for k in kept], [".pdf", ".txt"])
        p.wait_for(kept[0])  # the whole name, on a line of its own
        p.keys("x")
        p.wait_for("Gestión de Informes")


class SilentPrintSystem(unittest.TestCase):
    """A print system that takes the connection and never answers: nothing freezes, and the job
    is kept whatever happens meanwhile."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zorvel-silent-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.socket_path = os.path.join(self.root, "cups.sock")
        self.listener = socket.socket(socket.AF_UNIX)
        self.listener.bind(self.socket_path)
        self.listener.listen(8)
        self.addCleanup(self.listener.close)

    def start(self):
        command = "env -u ZORVEL_PRINTER CUPS_SERVER=%s %s" % (self.socket_path,
                                                               os.path.join(BIN, "zorvel"))
        p = start_configured(BIN, files={"CRIADOR.DAT": breeder("12", "1998")}, command=command)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "4", "Enter")
        p.wait_for("Gestión de Informes")
        p.keys("3", "Enter")
        p.wait_for("Introduce criador y número de hojas a imprimir.")
        p.fill("12", "1998", "1")
        p.wait_for("Asegurese que la impresora tiene papel")
        p.keys("x")
        p.wait_for("Buscando la impresora...")
        return p

    def test_keys_typed_while_waiting_do_not_dismiss_the_message(self):
        p = self.start()
        self.addCleanup(p.close)
        p.keys("a", "b", "Enter")
        p.wait_for("no contesta", timeout=20)
        time.sleep(0.5)
        p.wait_for("no contesta")  # still there: the keys typed meanwhile were dropped
        p.wait_for("impresiones/")
        p.keys("x")
        p.wait_for("Gestión de Informes")

    def test_a_hang_up_while_waiting_keeps_the_job(self):
        p = self.start()
        workdir = p.dir
        p.tmux("kill-server", check=False)  # the terminal goes away
        time.sleep(1)
        kept = sorted(os.listdir(os.path.join(workdir, "impresiones")))
        shutil.rmtree(workdir, ignore_errors=True)
        self.assertEqual([os.path.splitext(k)[1] for k in kept], [".pdf", ".txt"])


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
