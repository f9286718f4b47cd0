"""The programs installed under a prefix of their own, run from an empty directory; and the
backup script when its copy fails."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

from tmux_driver import parse_bin, start_configured

BIN = None
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Install(unittest.TestCase):
    def test_installed_programs_find_their_companions(self):
        prefix = tempfile.mkdtemp(prefix="zorvel-prefix-")
        self.addCleanup(shutil.rmtree, prefix, True)
        subprocess.run(["cmake", "--install", BIN, "--prefix", prefix], check=True, capture_output=True)
        for path in ("bin/zorvel", "bin/zorhlp", "share/zorvel/mzorvel.txt", "share/zorvel/zorcop.bat",
                     "share/man/man1/zorvel.1.gz", "share/man/man1/zorhlp.1.gz",
                     "share/doc/zorvel/copyright", "share/doc/zorvel/changelog.gz",
                     "share/applications/zorvel.desktop", "share/bash-completion/completions/zorvel"):
            self.assertTrue(os.path.exists(os.path.join(prefix, path)), path)
        version = subprocess.run([os.path.join(prefix, "bin/zorhlp"), "--version"],
                                 capture_output=True, text=True)
        self.assertEqual((version.returncode, version.stdout), (0, "zorhlp 1.2\n"))
        p = start_configured(BIN, command=os.path.join(prefix, "bin/zorvel"))
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "5", "Enter")
        p.wait_for("Lector de Ayuda para Zorvel")
        p.wait_for("Gestión Integrada para Criadores de Canarios")
        p.keys("Escape")
        p.wait_for("Menu Principal:")
        p.keys("2", "Enter")
        p.wait_for("Gestión de Archivos")
        p.keys("3", "Enter")
        p.wait_for("Copia terminada en: ")
        # A long folder name wraps at the terminal's edge.
        self.assertIn("Copia terminada en: " + os.path.realpath(p.dir) + "/copias/",
                      "".join(line.rstrip() for line in p.text()))
        p.keys("Enter")
        p.wait_for("Gestión de Archivos")


class Package(unittest.TestCase):
    def test_the_debian_package_holds_the_programs_hardened_and_its_dependencies(self):
        out = tempfile.mkdtemp(prefix="zorvel-deb-")
        self.addCleanup(shutil.rmtree, out, True)
        subprocess.run(["cpack", "-G", "DEB", "-B", out], cwd=BIN, check=True, capture_output=True)
        (deb,) = [f for f in os.listdir(out) if f.endswith(".deb")]
        self.assertRegex(deb, r"^zorvel_1\.2_[a-z0-9]+\.deb$")
        deb = os.path.join(out, deb)
        files = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True,
                               text=True).stdout
        for path in ("./usr/bin/zorvel", "./usr/bin/zorhlp", "./usr/share/zorvel/zorcop.bat",
                     "./usr/share/zorvel/mzorvel.txt", "./usr/share/man/man1/zorvel.1.gz",
                     "./usr/share/doc/zorvel/copyright", "./usr/share/doc/zorvel/changelog.gz",
                     "./usr/share/applications/zorvel.desktop",
                     "./usr/share/bash-completion/completions/zorvel"):
            self.assertIn(" " + path + "\n", files)
        field = lambda name: subprocess.run(["dpkg-deb", "-f", deb, name], check=True,
                                            capture_output=True, text=True).stdout
        for needed in ("libncursesw6", "libcairo2", "libcups2", "libgmp10", "fonts-dejavu-core"):
            self.assertIn(needed, field("Depends"))
        self.assertIn("libasound2", field("Recommends"))
        tree = os.path.join(out, "tree")
        subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
        for program in ("zorvel", "zorhlp"):
            path = os.path.join(tree, "usr/bin", program)
            sections = subprocess.run(["readelf", "-S", "-W", path], check=True,
                                      capture_output=True, text=True).stdout
            self.assertNotIn(".symtab", sections, program)     # stripped
            self.assertNotIn(".debug_info", sections, program)
            dynamic = subprocess.run(["readelf", "-d", "-l", "-h", "-W", path], check=True,
                                     capture_output=True, text=True).stdout
            self.assertIn("GNU_RELRO", dynamic, program)
            self.assertRegex(dynamic, r"FLAGS.*BIND_NOW", program)
            self.assertIn("DYN (Position-Independent Executable file)", dynamic, program)


class Backup(unittest.TestCase):
    def run_backup(self, backup_dir):
        work = tempfile.mkdtemp(prefix="zorvel-backup-")
        self.addCleanup(shutil.rmtree, work, True)
        with open(os.path.join(work, "CRIADOR.DAT"), "wb") as f:
            f.write(b" " * 128)
        with open(os.path.join(work, "ZORGEN.CFG"), "wb") as f:
            f.write(b"generaciones=4\r\n")
        env = dict(os.environ, ZORVEL_BACKUP_DIR=backup_dir(work))
        return work, subprocess.run(["sh", os.path.join(SOURCE, "dist/zorcop.bat")], cwd=work, env=env,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True)

    def test_a_copy_that_fails_says_so_and_ends_with_an_error(self):
        def a_file(work):
            path = os.path.join(work, "no-es-carpeta")
            open(path, "w").close()
            return path
        _, done = self.run_backup(a_file)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("ERROR: no se puede crear la carpeta de la copia", done.stderr)
        self.assertIn("NO se ha completado", done.stderr)
        self.assertNotIn("Copia terminada", done.stdout)

    def test_only_the_new_copy_is_private(self):
        def a_folder(work):
            path = os.path.join(work, "copias-club")
            os.mkdir(path, 0o755)
            return path
        work, done = self.run_backup(a_folder)
        self.assertEqual(done.returncode, 0, done.stdout)
        root = os.path.join(work, "copias-club")
        self.assertEqual(stat.S_IMODE(os.stat(root).st_mode), 0o755)
        (copy,) = os.listdir(root)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(root, copy)).st_mode), 0o700)
        self.assertIn("Copia terminada en: " + os.path.realpath(os.path.join(root, copy)), done.stdout)
        self.assertTrue(os.path.exists(os.path.join(root, copy, "CRIADOR.DAT")))
        self.assertTrue(os.path.exists(os.path.join(root, copy, "ZORGEN.CFG")))

    def test_a_lock_that_is_not_ours_is_refused_and_left_alone(self):
        outside = tempfile.mkdtemp(prefix="zorvel-outside-")
        self.addCleanup(shutil.rmtree, outside, True)
        makers = {
            "enlace simbólico": lambda lock, data: os.symlink(os.path.join(outside, "x"), lock),
            "enlace duro": lambda lock, data: os.link(data, lock),
            "no es un archivo normal": lambda lock, data: os.mkfifo(lock),
        }
        for told, make in makers.items():
            work = tempfile.mkdtemp(prefix="zorvel-backup-")
            self.addCleanup(shutil.rmtree, work, True)
            data = os.path.join(work, "CRIADOR.DAT")
            with open(data, "wb") as f:
                f.write(b" " * 128)
            make(os.path.join(work, ".zorvel.lock"), data)
            done = subprocess.run(["sh", os.path.join(SOURCE, "dist/zorcop.bat")], cwd=work,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=20)
            self.assertEqual(done.returncode, 1, told)
            self.assertIn("No se puede bloquear la carpeta", done.stderr)
            self.assertIn(told, done.stderr)
            self.assertFalse(os.path.exists(os.path.join(work, "copias")))
            self.assertEqual(os.path.getsize(data), 128)
            self.assertEqual(os.listdir(outside), [])

    def test_two_copies_in_one_second_and_copias_as_a_link(self):
        work = tempfile.mkdtemp(prefix="zorvel-backup-")
        self.addCleanup(shutil.rmtree, work, True)
        with open(os.path.join(work, "CRIADOR.DAT"), "wb") as f:
            f.write(b" " * 128)
        script = os.path.join(SOURCE, "dist/zorcop.bat")
        for _ in range(3):
            done = subprocess.run(["sh", script], cwd=work, stdin=subprocess.DEVNULL,
                                  capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(os.listdir(os.path.join(work, "copias"))), 3)
        shutil.rmtree(os.path.join(work, "copias"))
        outside = tempfile.mkdtemp(prefix="zorvel-outside-")
        self.addCleanup(shutil.rmtree, outside, True)
        os.symlink(outside, os.path.join(work, "copias"))
        done = subprocess.run(["sh", script], cwd=work, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn("copias es un enlace simbólico", done.stderr)
        self.assertEqual(os.listdir(outside), [])

    def test_help_copies_nothing(self):
        for flag in ("--help", "--ayuda"):
            work = tempfile.mkdtemp(prefix="zorvel-backup-")
            self.addCleanup(shutil.rmtree, work, True)
            done = subprocess.run(["sh", os.path.join(SOURCE, "dist/zorcop.bat"), flag], cwd=work,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertTrue(done.stdout.startswith("Uso: zorcop.bat\n"))
            self.assertEqual(os.listdir(work), [])
        bad = subprocess.run(["sh", os.path.join(SOURCE, "dist/zorcop.bat"), "x"],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True)
        self.assertEqual(bad.returncode, 2)
        self.assertEqual(bad.stderr, "zorcop.bat: argumento no reconocido: x (prueba zorcop.bat --ayuda)\n")


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
