"""The real program under a file-size limit: a write past it is told like a full disk."""
import os
import unittest

from tmux_driver import breeder, parse_bin, start_configured

BIN = None


class Limits(unittest.TestCase):
    def test_a_pair_past_the_file_size_limit_is_told_and_leaves_no_fragment(self):
        # 1 block of 512 bytes: the breeder fits, a pair card (794 bytes) does not.
        command = "sh -c 'ulimit -f 1; exec %s'" % os.path.join(BIN, "zorvel")
        p = start_configured(BIN, files={"CRIADOR.DAT": breeder("12", "1998")}, command=command)
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12")
        p.wait_for("GESTION DE PAREJAS")
        p.keys("Enter")
        p.wait_for("Dando de alta a la pareja")
        p.keys("End", "s")
        p.wait_for("el tamaño permitido.")
        self.assertEqual(os.path.getsize(os.path.join(p.dir, "12998.DAT")), 0)
        p.keys("x")
        p.wait_for("GESTION DE PAREJAS")
        p.keys("7", "Enter")
        p.wait_for("Menu Principal:")
        p.keys("6", "Enter")
        p.wait_for("Pulsa [ENTER] para salir")
        p.keys("Enter")
        self.assertEqual(p.exit_status(), 0)


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
