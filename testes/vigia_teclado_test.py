#!/usr/bin/python3
"""The keys that leave the kiosk's page, under Wine: typed with xdotool
through the X server into the stand-in browser's window, they reach Wine's
low-level keyboard hook as a person's keys do. The stand-in writes down
every key press its windows receive ("teclas-<pid>.txt"), and "menu" when
its window menu would open.

Wine has no Start menu, Task Manager or Sticky Keys: that those stay shut
is the hosted Windows job's to show. Here: what the window receives.

Needs what vigia_test.py needs.
"""
import os
import subprocess
import unittest

from prefixo import esperar, unix
from vigia_test import EDGE, Cena, janela_do_quiosque

# Each shortcut as xdotool names it, with the virtual-key code that its
# last key gives the window (the modifiers alone may reach it).
RETIDAS = [
    # The browser's.
    ("ctrl+n", 0x4E), ("ctrl+shift+n", 0x4E), ("ctrl+t", 0x54), ("ctrl+shift+t", 0x54), ("ctrl+w", 0x57),
    ("ctrl+F4", 0x73), ("ctrl+Tab", 0x09), ("ctrl+shift+Tab", 0x09), ("ctrl+Next", 0x22), ("ctrl+Prior", 0x21),
    ("ctrl+1", 0x31), ("ctrl+9", 0x39), ("ctrl+o", 0x4F), ("ctrl+s", 0x53), ("ctrl+p", 0x50),
    ("ctrl+shift+p", 0x50), ("ctrl+h", 0x48), ("ctrl+j", 0x4A), ("ctrl+d", 0x44), ("ctrl+shift+o", 0x4F),
    ("ctrl+shift+Delete", 0x2E), ("ctrl+u", 0x55), ("F12", 0x7B), ("ctrl+shift+i", 0x49), ("ctrl+shift+j", 0x4A),
    ("ctrl+shift+c", 0x43), ("F1", 0x70), ("F7", 0x76), ("F10", 0x79), ("alt", None), ("alt+f", 0x46),
    ("alt+e", 0x45), ("alt+Home", 0x24), ("shift+Escape", 0x1B), ("ctrl+shift+q", 0x51), ("ctrl+shift+w", 0x57),
    # Edge's own.
    ("ctrl+shift+s", 0x53), ("ctrl+shift+y", 0x59), ("ctrl+shift+slash", 0xBF), ("ctrl+shift+period", 0xBE),
    ("F9", 0x78), ("ctrl+shift+u", 0x55),
    # Windows'.
    ("super", 0x5B), ("super+r", 0x52), ("super+e", 0x45), ("super+d", 0x44), ("super+Tab", 0x09),
    ("alt+Tab", 0x09), ("alt+shift+Tab", 0x09), ("alt+Escape", 0x1B), ("ctrl+Escape", 0x1B),
    ("ctrl+shift+Escape", 0x1B), ("alt+space", 0x20), ("Menu", 0x5D), ("shift+F10", 0x79),
]
# Typing and what a customer may do, with the code each gives, in order.
PASSAM = [
    ("a", 0x41), ("shift+b", 0x42), ("1", 0x31), ("apostrophe", 0xDE), ("Return", 0x0D), ("Tab", 0x09),
    ("BackSpace", 0x08), ("Left", 0x25), ("Right", 0x27), ("Up", 0x26), ("Down", 0x28), ("space", 0x20),
    ("ctrl+c", 0x43), ("ctrl+v", 0x56), ("ctrl+x", 0x58), ("ctrl+a", 0x41), ("ctrl+z", 0x5A), ("F5", 0x74),
    ("ctrl+r", 0x52), ("Escape", 0x1B),
]
MODIFICADORES = {"10", "11", "12", "E8"}  # Shift, Ctrl, Alt as a window sees them; the mask after Alt alone
MARCA = ("m", "4D")  # typed last: once the window has it, it had every key before


def teclas(pasta, pid):
    """What the window of process `pid` received so far, one entry a key."""
    try:
        with open(os.path.join(unix(pasta), "teclas-%d.txt" % pid)) as f:
            return f.read().split()
    except FileNotFoundError:
        return []


def teclar(janela, atalhos, pasta, pid):
    """Types the shortcuts into the X window, then the mark; what the
    window received of them (the mark left out)."""
    antes = len(teclas(pasta, pid))
    subprocess.run(["xdotool", "windowfocus", "--sync", janela], capture_output=True, timeout=30)
    subprocess.run(["xdotool", "key", "--delay", "30"] + list(atalhos) + [MARCA[0]], check=True,
                   capture_output=True, timeout=60)
    assert esperar(lambda: MARCA[1] in teclas(pasta, pid)[antes:], 30), \
        "the mark never reached the window: %s" % teclas(pasta, pid)[antes:]
    recebidas = teclas(pasta, pid)[antes:]
    return recebidas[:recebidas.index(MARCA[1])]


class Teclado(unittest.TestCase):
    def setUp(self):
        self.cena = Cena()
        self.addCleanup(self.cena.fim)
        self.vigia = self.cena.iniciar_vigia(["totem", "loja-12"])
        self.assertTrue(self.cena.esperar_inicios(1), "no kiosk")
        self.navegador = self.cena.inicios()[0][0]
        self.cena.esperar_aberto(self.navegador)
        self.janela = esperar(janela_do_quiosque, 20)
        self.assertTrue(self.janela, "no kiosk window")

    def vazaram(self, recebidas):
        """The rows of RETIDAS whose key reached the window."""
        chegou = set(recebidas)
        return [a for a, codigo in RETIDAS if (codigo is None and "menu" in chegou) or
                (codigo is not None and "%02X" % codigo in chegou)]

    def chegaram_todas(self, recebidas):
        """Whether every row's key reached the window, and Alt alone and F10 opened its menu."""
        faltam = [a for a, codigo in RETIDAS if codigo is not None and "%02X" % codigo not in recebidas]
        self.assertEqual(faltam, [], recebidas)
        self.assertGreaterEqual(recebidas.count("menu"), 2, recebidas)

    def test_com_o_quiosque_na_frente_cada_linha_e_retida_e_o_digitar_passa(self):
        recebidas = teclar(self.janela, [a for a, _ in RETIDAS], self.cena.registros, self.navegador)
        self.assertEqual(self.vazaram(recebidas), [], recebidas)
        self.assertEqual(set(recebidas) - MODIFICADORES, set(), recebidas)
        # What passes arrives, every key, in order.
        recebidas = teclar(self.janela, [a for a, _ in PASSAM], self.cena.registros, self.navegador)
        self.assertEqual([r for r in recebidas if r not in MODIFICADORES], ["%02X" % c for _, c in PASSAM])
        # The hook put in anew every second under Wine, which never removes one: never said removed.
        self.assertNotIn(2007, [e[0] for e in self.cena.eventos()])

    def test_com_outro_programa_na_frente_nada_e_retido(self):
        # Another program: a browser of the same file on another profile,
        # its window titled apart, its keys written to a folder of its own.
        pasta = self.cena.raiz + r"\outro"
        os.makedirs(unix(pasta), exist_ok=True)
        outro = self.cena.em_fundo(self.cena.edge, ["--user-data-dir=" + self.cena.raiz + r"\outro-perfil"],
                                   extra={"GRAVADOR_PASTA": pasta, "NAVEGADOR_TITULO": "Outro"})
        self.addCleanup(lambda: subprocess.run(["xdotool", "search", "--name", "^Outro$", "windowclose"],
                                               capture_output=True))
        janela = esperar(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Outro$"],
                                                capture_output=True, text=True).stdout.split(), 30)
        self.assertTrue(janela, "no window of the other program")
        self.chegaram_todas(teclar(janela[0], [a for a, _ in RETIDAS], pasta, outro))

    def test_depois_de_parar_nada_e_retido(self):
        self.assertTrue(self.cena.parar_vigia(), "the watchman did not stop")
        self.chegaram_todas(teclar(self.janela, [a for a, _ in RETIDAS], self.cena.registros, self.navegador))


if __name__ == "__main__":
    unittest.main()
