#!/usr/bin/python3
"""The watchman when a fleet tool upgrades or removes the package under it,
under Wine: Windows Installer run as SYSTEM, from another session, cannot
close it (Restart Manager shuts nothing down across sessions). It renames the
file in use away (to Config.Msi\\*.rbf), puts the new one in its place and
holds the mutex Global\\_MSIExecute while it runs. Wine's msiexec replaces no
file in use, so the tests do those steps by hand, with builds of the
watchman's next version (vigia_seguinte.exe) and of the other edition
(vigia_outra_edicao.exe), and the package's key
HKLM\\Software\\Vestrano\\Autoatendimento written with `reg` as the package
writes it. Here the hand-over to a new version and new arguments; the
package that goes (removed, Vigia=0, the other edition's) is
vigia_remocao_test.py's, on these scenes.

Needs what vigia_test.py needs, and VESTRANO_OUTRA_MODO (the other edition).
"""
import os
import re
import subprocess
import threading
import time
import unittest

from instalacao import executor
from prefixo import esperar, unix, wine
from vigia_test import BIN, CURTO, DOMINIO, EXECUTOR, MODO, VIGIA, Cena, vigiado, vivo

SEGUINTE = os.path.join(BIN, "vigia_seguinte.exe")
SUCESSOR_FALSO = os.path.join(BIN, "sucessor_falso.exe")
OUTRA_EDICAO = os.path.join(BIN, "vigia_outra_edicao.exe")
OUTRA_MODO = os.environ["VESTRANO_OUTRA_MODO"]
VERSAO, VERSAO_SEGUINTE = "1.0.0.0", "1.0.1.0"
CHAVE = r"HKLM\Software\Vestrano\Autoatendimento"
# Within its look (10 s at most) and a program's start under a loaded Wine.
PRAZO_TROCA = 15
# A span with no hand-over means something only once a look has come.
SEM_TROCA = 12
# A removal (file and key gone) is acted on once it has held for 30 s: a
# fleet's uninstall and next install, two runs apart, look the same for a while.
REMOCAO = 30


def chave(**valores):
    """Writes the package's key (64-bit view) with these values, None
    deleting one; chave() with nothing deletes the whole key."""
    if not valores:
        wine(["reg", "delete", CHAVE, "/f", "/reg:64"])
    for nome, valor in valores.items():
        comando = (["add", CHAVE, "/v", nome, "/d", valor] if valor is not None else ["delete", CHAVE, "/v", nome])
        wine(["reg"] + comando + ["/f", "/reg:64"], verificar=True)


def perfil_de(cena, modo):
    return cena.ambiente["LOCALAPPDATA"] + "\\Vestrano\\" + ("navegador-" + modo if modo else "navegador")


def quiosques_visiveis():
    saida = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quiosque$"], capture_output=True,
                           text=True).stdout
    return saida.split()


class Instalador:
    """Windows Installer at work, as far as the watchman can tell: the mutex
    Global\\_MSIExecute held by a process of the test's until `soltar`."""

    def __init__(self, cena):
        self.marca = cena.raiz + r"\instalador-terminou"
        self.processo = subprocess.Popen(["wine", EXECUTOR, "--mutex", r"Global\_MSIExecute", self.marca],
                                         stdout=subprocess.PIPE)
        assert self.processo.stdout.readline().strip() == b"1", "the mutex was not taken"

    def soltar(self):
        open(unix(self.marca), "w").close()
        self.processo.wait(timeout=30)
        self.processo.stdout.close()

    def __del__(self):
        if self.processo.poll() is None:
            self.processo.kill()
            self.processo.wait()
            self.processo.stdout.close()


class Instalado(unittest.TestCase):
    """The watchman as the package installed it: scenes with the package's
    key, and files swapped as Windows Installer swaps them."""

    def setUp(self):
        self.addCleanup(chave)

    def nova_cena(self):
        """A scene, and the package's key as an install of this edition
        leaves it; ended with the test, or at the end of a `with`: a table's
        row leaves no watchman to the next."""
        chave(Edicao=MODO, Argumentos="totem loja-12", Vigia="1")
        cena = Cena()
        self.addCleanup(cena.fim)
        return cena

    def iniciar(self, cena, extra=None):
        """The watchman from its Startup shortcut, and its kiosk, watched: (watchman, browser)."""
        # Its exceptions traced too: a watchman that ends without a word
        # then says whether it crashed.
        vigia = cena.iniciar_vigia(["totem", "loja-12"], extra=extra, rastro=",+seh")
        self.assertTrue(cena.esperar_inicios(1), "no kiosk")
        navegador = cena.inicios()[0][0]
        # Seen open: before its first window the watchman looks at nothing.
        cena.esperar_aberto(navegador)
        return vigia, navegador

    @staticmethod
    def trocar_arquivo(cena, novo):
        """What Windows Installer does to a file in use: renamed away into
        Config.Msi, the new one put at its path."""
        os.makedirs(unix(cena.raiz + r"\Config.Msi"), exist_ok=True)
        os.rename(unix(cena.vigia), unix(cena.raiz + r"\Config.Msi\3f1a2b.rbf"))
        Cena.copiar(novo, cena.vigia)

    def novo_vigia(self, cena, antigo):
        """Waits for the watchman that took over from `antigo`; its id."""
        novos = esperar(lambda: not vivo(antigo) and [p for p in cena.vigias() if p != antigo], PRAZO_TROCA)
        self.assertTrue(novos, "no hand-over within %d s: the old watchman %s; %s\n%s" %
                        (PRAZO_TROCA, "still runs" if vivo(antigo) else "ended, and none took over",
                         cena.eventos(), cena.fim_do_rastro()))
        cena.pids += novos
        return novos[0]

    def sucessores(self, cena):
        """The stand-in successors that took names so far: their ids."""
        pasta = unix(cena.registros)
        # Whole records only: the stand-in writes a temporary file first.
        return [int(m.group(1)) for m in map(re.compile(r"sucessor-(\d+)\.txt$").match, os.listdir(pasta)) if m]


class Troca(Instalado):
    def test_nova_versao_assume_sem_reabrir_o_quiosque(self):
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena)
        self.trocar_arquivo(cena, SEGUINTE)
        novo = self.novo_vigia(cena, antigo)
        troca = cena.esperar_evento(1005, segundos=5)
        self.assertEqual((troca[1], troca[2][0], troca[2][2]), (4, VERSAO, cena.vigia))
        self.assertEqual([e[0] for e in cena.eventos(antigo)][-1], 1005, "the old one wrote after handing over")
        # The new one runs with the same arguments, and adopts the browser
        # that runs: no start, no page handed to it.
        eventos = esperar(lambda: len(cena.eventos(novo)) >= 2 and cena.eventos(novo), 20)
        self.assertTrue(eventos, "the new watchman did not find the kiosk: %s" % cena.eventos(novo))
        self.assertEqual([e[0] for e in eventos], [1000, 1001])
        self.assertEqual(eventos[0][2][:3], [MODO, "totem loja-12", VERSAO_SEGUINTE])
        self.assertEqual(eventos[1][2][1], str(navegador))
        self.assertTrue(esperar(lambda: vigiado(navegador), 20), "the new watchman does not wait on the browser")
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 1, 3), cena.inicios())
        self.assertEqual(cena.repasses(), [])
        self.assertTrue(vivo(navegador))
        # It guards it: killed, the kiosk comes back, by the new watchman.
        self.assertEqual(executor("--encerrar", str(navegador), "msedge.exe").returncode, 0)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back")
        aberto = esperar(lambda: [e for e in cena.eventos(novo) if e[0] == 1001][1:], 20)
        self.assertTrue(aberto, cena.eventos(novo))
        self.assertEqual(aberto[0][2][:2], [cena.edge, str(cena.inicios()[1][0])])
        self.assertTrue(vivo(novo))
        self.versao_que_entra(troca)

    def versao_que_entra(self, troca):
        # The version of the file now at the path, not the running one's.
        # GetFileVersionInfo loads the file as data, and Wine 8's loader then
        # hands back the module already loaded from that path: the old
        # watchman's own image. Read from the file's own bytes (or a copy),
        # the version is the new file's on any system.
        self.assertEqual(troca[2][1], VERSAO_SEGUINTE, "1005 names the running image's version as the new one's")

    def test_sucessor_que_nao_inicia_deixa_o_antigo_vigiando(self):
        # A new file that Windows will not start (its header spoilt; its
        # version block still readable): the hand-over is tried, and when no
        # successor takes the names within 10 s the old watchman takes them
        # back and guards on, rather than leave the kiosk with none.
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena)
        with open(SEGUINTE, "rb") as f:
            estragado = b"XX" + f.read()[2:]
        estragado_em = os.path.join(unix(cena.raiz), "estragado.exe")
        with open(estragado_em, "wb") as f:
            f.write(estragado)
        self.trocar_arquivo(cena, estragado_em)
        cena.esperar_evento(1005, segundos=PRAZO_TROCA)
        # The successor's 10 s, then the names taken back.
        self.assertFalse(esperar(lambda: not vivo(antigo), 10 + PRAZO_TROCA), "the old watchman ended with no successor")
        self.assertTrue(esperar(lambda: executor("--vigia", MODO).returncode == 0, PRAZO_TROCA),
                        "the old watchman did not take its names back")
        # Tried once: that same file again at every look would write 1005
        # (and the kiosk's 1001) a few times a minute, for as long as it lies there.
        self.assertEqual([e[0] for e in cena.eventos()].count(1005), 1, cena.eventos())
        self.assertEqual(executor("--encerrar", str(navegador), "msedge.exe").returncode, 0)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back")
        self.assertTrue(vivo(antigo))

    def test_sucessor_que_morre_ao_assumir_deixa_o_antigo_vigiando(self):
        # It takes the names and crashes at once: Windows restarts a crashed
        # program only after it ran for a minute, so the old watchman, which
        # follows it for a while, takes its names back and guards on. (The
        # stand-in inherits the environment of the watchman that starts it.)
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena, {"SUCESSOR_MORRE": "1"})
        self.trocar_arquivo(cena, SUCESSOR_FALSO)
        self.assertTrue(esperar(lambda: self.sucessores(cena), PRAZO_TROCA + 5), "no successor took the names")
        self.assertTrue(esperar(lambda: executor("--vigia", MODO).returncode == 0 and vivo(antigo), 15),
                        "nobody holds the names after the successor died")
        self.assertEqual(executor("--encerrar", str(navegador), "msedge.exe").returncode, 0)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back")
        self.assertTrue(vivo(antigo))

    def test_argumentos_pendentes_passam_como_pendentes(self):
        # New arguments wait for a quiet moment; a new version meanwhile
        # takes over the kiosk as it is (its 1001 names the page it shows)
        # and still has them to apply: the next start opens them.
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena)
        chave(Argumentos="totem loja-47")
        cena.esperar_evento(1009, segundos=PRAZO_TROCA)
        self.trocar_arquivo(cena, SEGUINTE)
        novo = self.novo_vigia(cena, antigo)
        aberto = esperar(lambda: [e for e in cena.eventos(novo) if e[0] == 1001], 20)
        self.assertTrue(aberto, cena.eventos(novo))
        self.assertEqual(aberto[0][2][1:3], [str(navegador), "https://loja-12.%s/totem" % DOMINIO])
        self.assertEqual(executor("--encerrar", str(navegador), "msedge.exe").returncode, 0)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back")
        self.assertEqual(cena.inicios()[1][1][-1], "https://loja-47.%s/totem" % DOMINIO)

    def test_arquivo_ainda_sendo_escrito_nao_e_passado_adiante(self):
        # Written slowly over 15 s (a copy by hand, a slow disk): no look
        # finds the same file twice until it is whole, so exactly one
        # hand-over, to the whole file, with its version.
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena)
        os.makedirs(unix(cena.raiz + r"\Config.Msi"), exist_ok=True)
        os.rename(unix(cena.vigia), unix(cena.raiz + r"\Config.Msi\3f1a2c.rbf"))
        with open(SEGUINTE, "rb") as f:
            bytes_novos = f.read()
        pedaco = len(bytes_novos) // 60 + 1
        with open(unix(cena.vigia), "wb") as destino:
            for i in range(0, len(bytes_novos), pedaco):
                destino.write(bytes_novos[i:i + pedaco])
                destino.flush()
                time.sleep(0.25)
        self.novo_vigia(cena, antigo)
        trocas = [e for e in cena.eventos() if e[0] == 1005]
        self.assertEqual(len(trocas), 1, cena.eventos())
        self.versao_que_entra(trocas[0])

    def test_enquanto_o_instalador_roda_nada_muda(self):
        # A file that a rollback may take back: not acted on while Windows
        # Installer runs, only once it is done.
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena)
        instalador = Instalador(cena)
        self.trocar_arquivo(cena, SEGUINTE)
        self.assertFalse(esperar(lambda: not vivo(antigo) or 1005 in [e[0] for e in cena.eventos()], SEM_TROCA),
                         "handed over while the installer ran")
        instalador.soltar()
        self.novo_vigia(cena, antigo)
        troca = cena.esperar_evento(1005, segundos=5)
        self.assertTrue(esperar(lambda: vigiado(navegador), 20), "the new watchman does not wait on the browser")
        self.assertEqual(len(cena.inicios()), 1)
        self.versao_que_entra(troca)

    def test_arquivo_que_some_ou_volta_igual_nao_e_troca(self):
        # An upgrade's RemoveExistingProducts takes the file away before the
        # new one comes; a repair may put back the very same file. Neither
        # is a hand-over, nor a removal while the package's key is there,
        # however long it lasts (longer than a removal is confirmed for);
        # and the kiosk is guarded meanwhile. A new file afterwards is a
        # hand-over: the watchman did look.
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena)
        guardado = cena.raiz + r"\guardado.exe"
        os.rename(unix(cena.vigia), unix(guardado))
        sumiu = time.monotonic()
        self.assertEqual(executor("--encerrar", str(navegador), "msedge.exe").returncode, 0)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back with the file gone")
        navegador = cena.inicios()[1][0]
        self.assertFalse(esperar(lambda: not vivo(antigo), REMOCAO + PRAZO_TROCA - (time.monotonic() - sumiu)),
                         "it ended with its file gone and the key there")
        os.rename(unix(guardado), unix(cena.vigia))
        self.assertFalse(esperar(lambda: not vivo(antigo) or len(cena.vigias()) > 1, SEM_TROCA),
                         "handed over to its own file")
        ids = [e[0] for e in cena.eventos()]
        self.assertFalse({1005, 1006, 1007, 1008} & set(ids), cena.eventos())
        self.assertTrue(vigiado(navegador))
        self.trocar_arquivo(cena, SEGUINTE)
        self.novo_vigia(cena, antigo)

    def test_versao_anterior_assume_como_uma_nova(self):
        # A fleet's rollback: the previous release's package puts the older
        # file in place of the running one. Another file is a hand-over,
        # whichever its version: the older watchman adopts the kiosk as a
        # newer one would.
        chave(Edicao=MODO, Argumentos="totem loja-12", Vigia="1")
        cena = Cena(vigia=SEGUINTE)
        self.addCleanup(cena.fim)
        antigo, navegador = self.iniciar(cena)
        self.trocar_arquivo(cena, VIGIA)
        novo = self.novo_vigia(cena, antigo)
        troca = cena.esperar_evento(1005, segundos=5)
        self.assertEqual(troca[1:], (4, [VERSAO_SEGUINTE, VERSAO, cena.vigia]))
        eventos = esperar(lambda: len(cena.eventos(novo)) >= 2 and cena.eventos(novo), 20)
        self.assertTrue(eventos, "the older watchman did not find the kiosk: %s" % cena.eventos(novo))
        self.assertEqual([e[0] for e in eventos], [1000, 1001])
        self.assertEqual(eventos[0][2][:3], [MODO, "totem loja-12", VERSAO])
        self.assertEqual(eventos[1][2][1], str(navegador))
        self.assertTrue(esperar(lambda: vigiado(navegador), 20), "the older watchman does not wait on the browser")
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 1, 3), cena.inicios())
        self.assertEqual(cena.repasses(), [])
        # It guards it: killed, the kiosk comes back, by the older watchman.
        self.assertEqual(executor("--encerrar", str(navegador), "msedge.exe").returncode, 0)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back")
        aberto = esperar(lambda: [e for e in cena.eventos(novo) if e[0] == 1001][1:], 20)
        self.assertTrue(aberto, cena.eventos(novo))
        self.assertEqual(aberto[0][2][:2], [cena.edge, str(cena.inicios()[1][0])])
        self.assertTrue(vivo(novo))


class Entrada:
    """A person at the kiosk: the pointer moved over it every half second,
    through the X server (input that Windows counts), until `parar`."""

    def __init__(self):
        self.fim = threading.Event()
        self.movimentos = 0
        self.linha = threading.Thread(target=self.mover, daemon=True)
        self.linha.start()

    def mover(self):
        while not self.fim.wait(0.5):
            subprocess.run(["xdotool", "mousemove", str(500 + self.movimentos % 2 * 20), "380"], capture_output=True)
            self.movimentos += 1

    def parar(self):
        self.fim.set()
        self.linha.join()


class NovosArgumentos(unittest.TestCase):
    """A repair or a reinstall that changes ARGUMENTOS and leaves the file as
    it is: the running watchman applies them at the kiosk's next start, or
    once nobody has used the PC for a while, never under a customer's hand."""

    def setUp(self):
        chave(Edicao=MODO, Argumentos="totem loja-12", Vigia="1")
        self.addCleanup(chave)

    def iniciar(self, vigia):
        cena = Cena(vigia=vigia)
        self.addCleanup(cena.fim)
        processo = cena.iniciar_vigia(["totem", "loja-12"])
        self.assertTrue(cena.esperar_inicios(1), "no kiosk")
        navegador = cena.inicios()[0][0]
        self.assertTrue(esperar(lambda: vigiado(navegador), 30))
        self.assertTrue(esperar(quiosques_visiveis, 20), "no kiosk window")
        return cena, processo, navegador

    def mudar(self, cena):
        chave(Argumentos="totem loja-47")
        mudou = cena.esperar_evento(1009, segundos=PRAZO_TROCA)
        self.assertEqual(mudou[1:], (4, ["totem loja-47"]))

    def test_na_proxima_abertura(self):
        cena, vigia, navegador = self.iniciar(VIGIA)
        # Input on the kiosk now: the real bound (2 minutes without any) is
        # then far for the whole test. Wine counts the pointer's moves over
        # one of its windows only.
        for x in (300, 320):
            subprocess.run(["xdotool", "mousemove", str(x), "300"], capture_output=True)
        self.mudar(cena)
        self.assertFalse(esperar(lambda: not vivo(navegador), 3), "the kiosk was closed")
        self.assertEqual(executor("--encerrar", str(navegador), "msedge.exe").returncode, 0)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back")
        self.assertEqual(cena.inicios()[1][1][-1], "https://loja-47.%s/totem" % DOMINIO)
        self.assertTrue(vivo(vigia))

    def test_sem_entrada_por_um_tempo(self):
        # The short build's bound: 5 s without input. The pointer moves
        # from before the change to well past that bound: no close.
        cena, vigia, navegador = self.iniciar(CURTO)
        entrada = Entrada()
        self.addCleanup(entrada.parar)
        self.mudar(cena)
        self.assertFalse(esperar(lambda: not vivo(navegador) or len(cena.inicios()) > 1, 12),
                         "the kiosk was closed under a person's hand")
        entrada.parar()
        self.assertTrue(cena.esperar_inicios(2, 30), "the new page never came")
        self.assertEqual(cena.inicios()[1][1][-1], "https://loja-47.%s/totem" % DOMINIO)
        self.assertFalse(vivo(navegador), "the old kiosk is still open")
        self.assertTrue(esperar(lambda: len(quiosques_visiveis()) == 1, 20), quiosques_visiveis())
        self.assertTrue(vivo(vigia))


if __name__ == "__main__":
    unittest.main(verbosity=2)
