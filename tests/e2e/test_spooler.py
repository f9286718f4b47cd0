"""A blank sheet printed through a real CUPS scheduler of the test's own, started in a temporary
directory with a queue whose backend writes the job to a file."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from tmux_driver import breeder, parse_bin, start_configured

BIN = None
CUPSD = "/usr/sbin/cupsd"


def missing():
    if os.geteuid() != 0:
        return "the scheduler is started as root"
    for tool in (CUPSD, "/usr/lib/cups/daemon/cups-exec"):
        if not os.path.exists(tool):
            return "%s is not installed (Debian packages cups-daemon, cups-client)" % tool
    for tool in ("lp", "lpadmin", "lpstat"):
        if not shutil.which(tool):
            return "%s is not installed (Debian package cups-client)" % tool
    return None


class Spooler(unittest.TestCase):
    def setUp(self):
        why = missing()
        if why:
            self.skipTest(why)
        self.root = tempfile.mkdtemp(prefix="zorvel-cups-")
        os.chmod(self.root, 0o755)
        self.out = os.path.join(self.root, "out.prn")
        for d in ("spool", "cache", "log", "state", "bin/backend", "bin/filter", "bin/daemon"):
            os.makedirs(os.path.join(self.root, d))
        shutil.copy("/usr/lib/cups/daemon/cups-exec", os.path.join(self.root, "bin/daemon"))
        backend = os.path.join(self.root, "bin/backend/zorvel")
        with open(backend, "w") as f:
            f.write('#!/bin/sh\nif [ $# -eq 0 ]; then echo \'direct zorvel "Unknown" "zorvel"\'; exit 0; fi\n'
                    'if [ -n "$6" ]; then cat "$6" > %s.part; else cat > %s.part; fi\nmv %s.part %s\n'
                    % (self.out, self.out, self.out, self.out))
        os.chmod(backend, 0o700)
        self.socket = os.path.join(self.root, "cups.sock")
        with open(os.path.join(self.root, "cupsd.conf"), "w") as f:
            f.write("Listen %s\nLogLevel warn\nWebInterface No\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n" % self.socket)
        with open(os.path.join(self.root, "cups-files.conf"), "w") as f:
            f.write("ServerRoot {r}\nServerBin {r}/bin\nRequestRoot {r}/spool\nCacheDir {r}/cache\n"
                    "StateDir {r}/state\nTempDir {r}/spool\nErrorLog {r}/log/error_log\n"
                    "AccessLog {r}/log/access_log\nPageLog {r}/log/page_log\nUser lp\nGroup lp\n"
                    "Sandboxing Relaxed\n".format(r=self.root))
        self.cupsd = subprocess.Popen([CUPSD, "-f", "-c", os.path.join(self.root, "cupsd.conf"),
                                       "-s", os.path.join(self.root, "cups-files.conf")])
        self.addCleanup(self.stop)
        deadline = time.time() + 10
        while not os.path.exists(self.socket) and time.time() < deadline:
            time.sleep(0.1)
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        self.env.pop("ZORVEL_PRINTER", None)
        for args in (["lpadmin", "-p", "prueba", "-E", "-v", "zorvel:/", "-m", "raw"],
                     ["lpadmin", "-d", "prueba"]):
            subprocess.run(args, env=self.env, check=True, capture_output=True)

    def stop(self):
        self.cupsd.terminate()
        self.cupsd.wait(timeout=10)
        shutil.rmtree(self.root, ignore_errors=True)

    def test_blank_sheet_through_the_spooler(self):
        command = "env -u ZORVEL_PRINTER CUPS_SERVER=%s %s" % (self.socket, os.path.join(BIN, "zorvel"))
        p = start_configured(BIN, files={"CRIADOR.DAT": breeder("12", "1999")}, command=command)
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "4", "Enter")
        p.wait_for("Gestión de Informes")
        p.keys("3", "Enter")
        p.wait_for("Introduce criador y número de hojas a imprimir.")
        p.fill("12", "1999", "1")
        p.wait_for("Asegurese que la impresora tiene papel")
        p.keys("x")
        p.wait_for("Gestión de Informes")
        deadline = time.time() + 20
        while not os.path.exists(self.out) and time.time() < deadline:
            time.sleep(0.1)
        with open(self.out, "rb") as f:
            job = f.read().decode("utf-8")
        self.assertIn("        Criador: 12          Año: 1999        Pareja numero:\r\n", job)
        self.assertIn("Control de puestas (fecha, huevos, fallos, pajaros, bajas y anillas).", job)
        self.assertEqual(job.count("\f"), 1)
        self.assertFalse(os.path.exists(os.path.join(p.dir, "impresiones")))


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
