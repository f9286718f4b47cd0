"""A pair search and a breeder deletion through the real program."""
import os
import unittest

from tmux_driver import parse_bin, start_configured
from test_regeneration import breeder, pair

BIN = None


class Breeders(unittest.TestCase):
    def test_search_by_young_ring(self):
        p = start_configured(BIN)
        self.addCleanup(p.close)
        with open(os.path.join(p.dir, "CRIADOR.DAT"), "wb") as f:
            f.write(breeder("12", "1998"))
        with open(os.path.join(p.dir, "12998.DAT"), "wb") as f:
            f.write(pair("12-1", "1997", "12-2", "1997", "5 6") + pair("12-3", "1997", "12-4", "1997", "77 *78"))
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12")
        p.wait_for("GESTION DE PAREJAS")
        p.keys("4", "Enter")
        p.wait_for("BUSQUEDA DE PAREJAS")
        p.keys("5", "Enter")
        p.wait_for("Introduce la clave para buscar anilla hijo:")
        p.fill("*78")
        p.wait_for("¿Deseas continuar buscando? (s/n)")
        self.assertIn("Pareja nº: 2", p.row(3))
        self.assertIn("77 *78", p.row(13))
        p.keys("s")
        p.wait_for("No se han encontrado mas fichas, pulsa una tecla para continuar")
        p.keys("x")
        p.wait_for("BUSQUEDA DE PAREJAS")
        p.keys("6", "Enter")
        p.wait_for("GESTION DE PAREJAS")

    def test_delete_a_breeder_keeping_a_backup(self):
        p = start_configured(BIN)
        self.addCleanup(p.close)
        records = breeder("1", "1998") + breeder("2", "1998") + breeder("3", "1998")
        with open(os.path.join(p.dir, "CRIADOR.DAT"), "wb") as f:
            f.write(records)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "2", "Enter")
        p.wait_for("Gestión de Archivos")
        p.keys("5", "Enter")
        p.wait_for("Gestión de datos de Criadores.")
        p.wait_for("Criador  1  de 3")
        p.keys("Down")
        p.wait_for("Criador  2  de 3")
        p.keys("DC")
        p.wait_for("¿Estas seguro de eliminar estos datos del fichero (s/n)?")
        p.keys("s")
        p.wait_for("Criador  2  de 2")
        with open(os.path.join(p.dir, "CRIADOR.DAT"), "rb") as f:
            self.assertEqual(f.read(), records[:128] + records[256:])
        with open(os.path.join(p.dir, "CRIADOR.BAK"), "rb") as f:
            self.assertEqual(f.read(), records)
        self.assertFalse(os.path.exists(os.path.join(p.dir, "CRIADTMP.DAT")))
        p.keys("Escape")
        p.wait_for("Gestión de Archivos")


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
