"""The shell in a real terminal: colour test, about screen, menus, options, help, exit."""
import os
import shutil
import tempfile
import signal
import subprocess
import time
import unittest

from tmux_driver import breeder, Pane, parse_bin, start_configured

BIN = None


# ANSI colour numbers as tmux reports them
BLACK, RED, BLUE, CYAN, WHITE, BRIGHT_YELLOW, BRIGHT_WHITE = 0, 1, 4, 6, 7, 11, 15


class Shell(unittest.TestCase):
    def setUp(self):
        self.panes = []

    def tearDown(self):
        for p in self.panes:
            p.close()

    def pane(self, pane):
        self.panes.append(pane)
        return pane

    def test_first_run_colour_test_writes_the_configuration(self):
        p = self.pane(Pane(BIN))
        p.wait_for("Si ve este texto de color AMARILLO con un fondo ROJO pulse [ENTER]")
        self.assertEqual(p.row(10)[2:12], "Si ve este")
        self.assertEqual(p.colour_at(10, 3)[:2], (BRIGHT_YELLOW, RED))
        self.assertEqual(p.colour_at(1, 1)[1], RED)
        self.assertEqual(p.colour_at(12, 20)[:2], (BRIGHT_WHITE, BLACK))
        p.keys("Enter")
        p.wait_for("Gestión Integrada para Criadores de Canarios")
        with open(os.path.join(p.dir, "zorvel.cfg"), "rb") as f:
            self.assertEqual(f.read(), b"\x02\x00")
        self.assertEqual(p.row(1)[:16], "╔═ ZORVEL v1.2 ═")
        self.assertEqual(p.row(11)[3:35], "Versión 1.2, 01 de Mayo de 1.999")

    def test_a_terminal_that_cannot_show_the_screens_is_told(self):
        for term, told in (("dumb", "el terminal 'dumb' no puede mostrar las pantallas"),
                           ("no-existe", "este sistema no conoce el terminal 'no-existe'")):
            p = self.pane(Pane(BIN, term=term))
            p.wait_for(told)
            self.assertEqual(p.exit_status(), 1)
            self.assertIn("pon TERM=xterm-256color", "".join(p.text()))
            self.assertFalse(os.path.exists(os.path.join(p.dir, "zorvel.cfg")))

    def test_dir_names_the_data_folder_and_makes_it(self):
        home = tempfile.mkdtemp(prefix="zorvel-home-")
        self.addCleanup(shutil.rmtree, home, True)
        command = "HOME='%s' %s --dir '~/ZORVEL'" % (home, os.path.join(BIN, "zorvel"))
        p = self.pane(Pane(BIN, command=command))
        p.wait_for("Si ve este texto de color AMARILLO con un fondo ROJO pulse [ENTER]")
        p.keys("Enter")
        p.wait_for("Gestión Integrada para Criadores de Canarios")
        self.assertTrue(os.path.exists(os.path.join(home, "ZORVEL", "zorvel.cfg")))
        self.assertFalse(os.path.exists(os.path.join(p.dir, "zorvel.cfg")))

    def test_menus_highlight_and_wrap(self):
        p = self.pane(start_configured(BIN))
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x")
        p.wait_for("Menu Principal:")
        self.assertEqual(p.colour_at(8, 7)[:2], (BLACK, CYAN))
        self.assertEqual(p.colour_at(8, 29)[:2], (BLACK, CYAN))
        self.assertEqual(p.colour_at(8, 30)[:2], (BRIGHT_WHITE, BLUE))
        p.keys("Up")
        time.sleep(0.2)
        self.assertEqual(p.colour_at(13, 7)[:2], (BLACK, CYAN))
        self.assertEqual(p.colour_at(8, 7)[:2], (BRIGHT_YELLOW, BLUE))
        p.keys("Down", "Down", "P", "H", "H")  # 6 wraps to 1, then 2, 3, 2, 1
        time.sleep(0.2)
        self.assertEqual(p.colour_at(8, 7)[:2], (BLACK, CYAN))
        self.assertEqual(p.colour_at(13, 7)[:2], (BRIGHT_YELLOW, BLUE))
        p.keys("2", "Enter")
        p.wait_for("Gestión de Archivos")
        self.assertEqual(p.colour_at(9, 7)[:2], (BLACK, CYAN))
        p.keys("6", "Enter")
        p.wait_for("Menu Principal:")
        self.assertEqual(p.colour_at(9, 7)[:2], (BLACK, CYAN))

    def test_options_screen_saves_both_settings(self):
        p = self.pane(start_configured(BIN, monitor=2, sound=1))
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "2", "Enter")
        p.wait_for("Gestión de Archivos")
        p.keys("4", "Enter")
        p.wait_for("Cambiar las opciones por defecto del programa:")
        self.assertIn("(*) Ejecutar sonido de Bienvenida.", p.row(12))
        p.keys("Space", "Down", "Space", "Enter")
        p.wait_for("Gestión de Archivos")
        with open(os.path.join(p.dir, "zorvel.cfg"), "rb") as f:
            self.assertEqual(f.read(), b"\x01\x00\x00\x00")
        self.assertEqual(p.colour_at(10, 7)[:2], (WHITE, BLACK))  # monochrome from now on

    def test_help_viewer_and_back(self):
        p = self.pane(start_configured(BIN))
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "5", "Enter")
        p.wait_for("Lector de Ayuda para Zorvel")
        self.assertIn("[Esc] para volver a zorvel", p.row(25))
        p.keys("End")
        p.keys("Escape")
        p.wait_for("Menu Principal:")
        self.assertEqual(p.colour_at(12, 7)[:2], (BLACK, CYAN))

    def test_backup_script_copies_the_data_files(self):
        p = self.pane(start_configured(BIN))
        with open(os.path.join(p.dir, "CRIADOR.DAT"), "wb") as f:
            f.write(b"x" * 128)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "2", "Enter", "3", "Enter")
        p.wait_for("Copia terminada en:")
        copies = os.listdir(os.path.join(p.dir, "copias"))
        self.assertEqual(len(copies), 1)
        self.assertEqual(sorted(os.listdir(os.path.join(p.dir, "copias", copies[0]))), ["CRIADOR.DAT", "zorvel.cfg"])
        p.keys("Enter")
        p.wait_for("Gestión de Archivos")
        self.assertEqual(p.colour_at(10, 7)[:2], (BLACK, CYAN))  # redrawn, still on item 3

    def test_missing_help_viewer_shows_the_shell_message_then_the_menu(self):
        alone = tempfile.mkdtemp(prefix="zorvel-alone-")
        shutil.copy(os.path.join(BIN, "zorvel"), alone)  # no zorhlp beside it
        p = start_configured(alone)
        self.panes.append(p)
        self.addCleanup(shutil.rmtree, alone, True)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "5", "Enter")
        p.wait_for("not found")
        p.wait_for("Menu Principal:")

    def test_exit_question_ends_with_status_zero(self):
        p = self.pane(start_configured(BIN))
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "6", "Enter")
        p.wait_for("Pulsa [ENTER] para salir")
        p.keys("n")
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "Up", "Enter")
        p.wait_for("Pulsa [ENTER] para salir")
        p.keys("Enter")
        self.assertEqual(p.exit_status(), 0)
        self.assertIn(" echo ", " " + p.stty().replace("\n", " ") + " ")

    def test_a_terminal_without_an_alternate_screen_is_cleared_on_leaving(self):
        p = self.pane(start_configured(BIN, term="vt100"))
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "6", "Enter")
        p.wait_for("Pulsa [ENTER] para salir")
        p.keys("Enter")
        self.assertEqual(p.exit_status(), 0)
        self.assertEqual("".join(p.text()).strip(), "")  # nothing of the last screen stays

    def test_terminal_is_restored_after_a_signal(self):
        for how in ("SIGTERM", "SIGHUP", "SIGSEGV", "C-c"):
            p = self.pane(start_configured(BIN))
            p.wait_for("Pulsa una tecla para continuar")
            if how == "C-c":
                p.keys("C-c")
            else:
                child = subprocess.run(["pgrep", "-P", str(p.pid())], capture_output=True, text=True)
                os.kill(int(child.stdout.split()[0]), getattr(signal, how))
            self.assertNotEqual(p.exit_status(), 0, how)
            settings = " " + p.stty().replace("\n", " ") + " "
            self.assertIn(" echo ", settings, how)
            self.assertIn(" icanon ", settings, how)

    def test_idle_program_uses_no_cpu(self):
        p = self.pane(start_configured(BIN, sound=1))
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x")
        p.wait_for("Menu Principal:")
        child = subprocess.run(["pgrep", "-P", str(p.pid())], capture_output=True, text=True).stdout.split()[0]

        def cpu_ticks():
            with open("/proc/%s/stat" % child) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])  # user and system time

        before = cpu_ticks()
        time.sleep(2)
        self.assertLessEqual(cpu_ticks() - before, 5)

    def test_eight_colour_terminal_uses_bold_for_bright(self):
        p = self.pane(start_configured(BIN, term="xterm"))
        p.wait_for("Pulsa una tecla para continuar")
        # white on blue: bold grey where the terminal has only eight colours
        self.assertEqual(p.colour_at(1, 1), (WHITE, BLUE, True))
        self.assertEqual(p.colour_at(1, 3)[:2], (2, BLUE))  # light green title, bold green

    def test_small_terminal_shows_a_notice_until_resized(self):
        p = self.pane(start_configured(BIN))
        p.wait_for("Pulsa una tecla para continuar")
        p.tmux("resize-window", "-x", "60", "-y", "20")
        p.wait_for("ZORVEL necesita al menos 80 x 24;")
        p.wait_for("esta ventana tiene 60 x 20.")
        p.wait_for("pulsa Ctrl-C para salir")
        p.tmux("resize-window", "-x", "80", "-y", "25")
        p.wait_for("Pulsa una tecla para continuar")

    def test_a_24_row_terminal_shows_row_25_when_it_is_in_use(self):
        p = self.pane(start_configured(BIN, files={"CRIADOR.DAT": breeder("12", "1999")}))
        p.tmux("resize-window", "-x", "80", "-y", "24")
        p.wait_for("Pulsa una tecla para continuar")
        self.assertIn(" ZORVEL v1.2 ", p.row(1))  # rows 1 to 24 while row 25 is empty
        p.keys("x", "2", "Enter")
        p.wait_for("Gestión de Archivos")
        p.keys("5", "Enter")
        p.wait_for("Gestión de datos de Criadores.")
        p.keys("Down")  # past the last breeder: the question of row 25
        p.wait_for("¿Deseas introducir un nuevo criador (s/n)?")
        # The view moved down a row: the question on the pane's last row, the heading on row 2.
        end = time.time() + 5
        while time.time() < end and "Gestión de datos de Criadores." not in p.row(2):
            time.sleep(0.05)
        self.assertIn("¿Deseas introducir un nuevo criador (s/n)?", p.row(24))
        self.assertIn("Gestión de datos de Criadores.", p.row(2), "\n".join(p.text()))
        p.keys("n")
        p.wait_for(" ZORVEL v1.2 ")
        self.assertIn(" ZORVEL v1.2 ", p.row(1))

    def test_arguments(self):
        exe = os.path.join(BIN, "zorvel")
        self.assertEqual(subprocess.run([exe, "--version"], capture_output=True).returncode, 0)
        self.assertEqual(subprocess.run([exe, "--help"], capture_output=True).returncode, 0)
        bad = subprocess.run([exe, "--frobnicate"], capture_output=True, text=True)
        self.assertEqual(bad.returncode, 2)
        self.assertEqual(len(bad.stderr.strip().split("\n")), 1)


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
