"""A breeder's season through the real program: enrol, add, drop, modify, regenerate."""
import os
import unittest

from tmux_driver import breeder, parse_bin, start_configured

BIN = None


class Pairs(unittest.TestCase):
    def test_enrol_add_drop_modify_and_regenerate(self):
        p = start_configured(BIN)
        self.addCleanup(p.close)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "1", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12")
        p.wait_for("Deseas actualizar los datos para el criador 12")
        p.keys("s")
        p.wait_for("Introduzca su nombre, apellidos")
        p.fill("Ana")
        p.type("Núñez")
        p.keys("Enter")  # on to the year: the number is the one typed at the login
        p.fill("1998")
        p.wait_for("Deseas proteger tu acceso")
        p.keys("n")
        p.wait_for("Los datos son correctos (s/n)?")
        p.keys("s")
        p.wait_for("Deseas ir al menu de gestión de parejas")
        p.keys("s")
        p.wait_for("GESTION DE PAREJAS")
        self.assertIn("N. de parejas  :    0", p.row(5))

        # two pairs, the first with a clutch
        p.keys("Enter")
        p.wait_for("Menu: ALTAS")
        p.fill("12-1", "1997", "Verde")
        p.keys("Enter")  # the origin filled in from the breeder file
        p.fill("12-2", "1997", "Isabela")
        p.keys("Enter")
        p.fill("01/04/98", "4", "1")
        p.keys("Enter")  # hatched: 3, filled in
        p.fill("0", "5 6 7")
        p.wait_for("Procedencia: Ana Núñez")
        p.keys("End")
        p.wait_for("deseas dar el alta? (s/n)")
        p.keys("s")
        p.wait_for("Deseas continuar dando altas? (s/n)")
        p.keys("s")
        p.wait_for("Pareja nº: 2")
        p.fill("12-3")
        p.type("1997")
        p.keys("Enter", "End")
        p.wait_for("deseas dar el alta? (s/n)")
        p.keys("s", "n")
        p.wait_for("N. de parejas  :    2")

        # drop pair 2, then modify it back to active
        p.keys("2", "Enter")
        p.wait_for("Menu: BAJAS")
        p.keys("Enter")
        p.wait_for("Realmente deseas dar de baja esta pareja?")
        p.keys("s")
        p.wait_for("Deseas continuar dando de baja")
        p.keys("n")
        p.wait_for("GESTION DE PAREJAS")
        with open(os.path.join(p.dir, "12998.DAT"), "rb") as f:
            self.assertEqual(f.read()[794:796], b"\x00\x00")
        p.keys("3", "Enter")
        p.wait_for("Esta pareja es:  BAJA")
        p.keys("Enter")
        p.wait_for("Modificando los datos de esta pareja")
        p.keys("End")
        p.wait_for("Los datos son correctos? (s/n)")
        p.keys("s")
        p.wait_for("Deseas continuar modificando parejas?")
        p.keys("n")
        p.wait_for("GESTION DE PAREJAS")

        with open(os.path.join(p.dir, "12998.DAT"), "rb") as f:
            data = f.read()
        self.assertEqual(len(data), 2 * 794)
        first, second = data[:794], data[794:]
        self.assertEqual(first[0:2], b"\x01\x00")
        self.assertEqual(first[2:7], b"Verde")
        self.assertEqual(first[42:52], b"12-1      ")
        self.assertEqual(first[52:56], b"1997")
        self.assertEqual(first[56:66], "Ana Núñez ".encode("cp437"))
        self.assertEqual(first[131:141], b"12-2      ")
        self.assertEqual(first[180:188], b"01/04/98")
        self.assertEqual(first[188:196], b"\x04\x00\x01\x00\x03\x00\x00\x00")
        self.assertEqual(first[196:202], b"5 6 7 ")
        self.assertEqual(second[0:2], b"\x01\x00")
        self.assertEqual(second[42:46], b"12-3")

        # leaving offers the regeneration
        p.keys("7", "Enter")
        p.wait_for("Desea regenerar la base de datos general (s/n)?")
        p.keys("s")
        p.regenerate("1998", "1998")
        with open(os.path.join(p.dir, "GTIPOS.DAT"), "rb") as f:
            base = f.read()
        keys = [base[i:i + 15].rstrip().decode() for i in range(0, len(base), 85)]
        self.assertEqual(keys, ["1211997", "1221997", "1231997", "1251998", "1261998", "1271998"])
        p.keys("x")
        p.wait_for("Menu Principal:")

    def test_three_wrong_passwords_end_the_program_leaving_the_two_lines(self):
        p = start_configured(BIN)
        self.addCleanup(p.close)
        record = breeder("12", "1998", password="clave")
        with open(os.path.join(p.dir, "CRIADOR.DAT"), "wb") as f:
            f.write(record)
        p.wait_for("Pulsa una tecla para continuar")
        p.keys("x", "Enter")
        p.wait_for("Introduce tu número de criador:")
        p.fill("12")
        for attempt in (1, 2, 3):
            p.wait_for("[ %d ] Ana       , introduce tu clave de acceso por favor:" % attempt)
            p.fill("mala")
        self.assertNotEqual(p.exit_status(), 0)
        p.wait_for("Ha sobrepasado el limite máximo de intentos.")
        p.wait_for("Para intentarlo de nuevo arranque el programa :(")
        self.assertNotIn("clave", "\n".join(p.text()).replace("clave de acceso", ""))


if __name__ == "__main__":
    BIN = parse_bin()
    unittest.main()
