#!/usr/bin/python3
"""The watchman under Wine, against a Chromium-like stand-in browser
(navegador_falso.exe) at Edge's path: it keeps a "Chrome_MessageWindow"
titled with its profile folder and hands a second start's command line to
the first, as Chrome and Edge do on Windows.

Needs WINEPREFIX and DISPLAY, as scripts/test sets them, and VESTRANO_VIGIA,
VESTRANO_BIN, VESTRANO_MODO, VESTRANO_DOMINIO.
"""
import glob
import os
import shutil
import subprocess
import time
import unittest

from instalacao import executor
from prefixo import (caixa_aberta, esperar, esquecer_navegador_padrao, fechar_caixa, inicios, ler_registro,
                     registrar_navegador_padrao, unix)

VIGIA = os.environ["VESTRANO_VIGIA"]
BIN = os.environ["VESTRANO_BIN"]
MODO = os.environ["VESTRANO_MODO"]
DOMINIO = os.environ["VESTRANO_DOMINIO"]
EXECUTOR = os.path.join(BIN, "executor.exe")
EDGE = r"Microsoft\Edge\Application\msedge.exe"
PERFIL = "navegador-" + MODO if MODO else "navegador"


def vivo(pid):
    return executor("--vivo", str(pid)).returncode == 0


def vigiado(pid):
    return executor("--vigiado", str(pid)).returncode == 0


class Cena:
    """A folder of its own under C:\\vw: the watchman, the stand-in at Edge's
    path, a profile base and the records."""
    contador = 0

    def __init__(self, navegador=True, vazio=False):
        Cena.contador += 1
        self.raiz = r"C:\vw\cena %d" % Cena.contador
        self.vigia = self.raiz + r"\Vestrano\Vestrano-Vigia.exe"
        self.registros = self.raiz + r"\registros"
        self.ambiente = {"ProgramFiles": self.raiz + r"\pf", "ProgramW6432": self.raiz + r"\pf",
                         "ProgramFiles(x86)": self.raiz + r"\pf86", "LOCALAPPDATA": self.raiz + r"\Local",
                         "GRAVADOR_PASTA": self.registros}
        self.perfil = self.ambiente["LOCALAPPDATA"] + "\\Vestrano\\" + PERFIL
        shutil.rmtree(unix(self.raiz), ignore_errors=True)
        for pasta in (self.registros, self.ambiente["LOCALAPPDATA"]):
            os.makedirs(unix(pasta))
        self.copiar(VIGIA, self.vigia)
        if navegador:
            destino = self.ambiente["ProgramFiles(x86)"] + "\\" + EDGE
            if vazio:
                os.makedirs(os.path.dirname(unix(destino)))
                open(unix(destino), "wb").close()
            else:
                self.copiar(os.path.join(BIN, "navegador_falso.exe"), destino)
        self.pids = []

    @staticmethod
    def copiar(origem, destino):
        os.makedirs(os.path.dirname(unix(destino)), exist_ok=True)
        shutil.copyfile(origem, unix(destino))

    def linha(self, programa, argumentos, fundo=True, extra=None):
        comando = [EXECUTOR] + (["--fundo"] if fundo else []) + ["--cwd", self.raiz]
        for nome, valor in dict(self.ambiente, **(extra or {})).items():
            comando += ["--unset", nome] if valor is None else ["--set", "%s=%s" % (nome, valor)]
        return ["wine"] + comando + ["--", programa] + argumentos

    def em_fundo(self, programa, argumentos, extra=None):
        """Starts a program that stays; its process id. Only the first line
        is read: the program keeps the executor's output open."""
        p = subprocess.Popen(self.linha(programa, list(argumentos), extra=extra), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        pid = int(p.stdout.readline())
        p.stdout.close()
        p.wait(timeout=60)
        return pid

    def iniciar_vigia(self, argumentos=(), extra=None):
        pid = self.em_fundo(self.vigia, argumentos, extra)
        self.pids.append(pid)
        return pid

    def parar_vigia(self):
        subprocess.run(self.linha(self.vigia, ["parar"], fundo=False), capture_output=True, timeout=120)
        return esperar(lambda: not any(vivo(p) for p in self.pids), 30)

    def inicios(self):
        """The browser's starts, oldest first: (pid, arguments)."""
        return inicios(unix(self.registros))

    def repasses(self):
        return sorted(glob.glob(os.path.join(unix(self.registros), "repasse-*.bin")))

    def esperar_inicios(self, n, segundos=60):
        return esperar(lambda: len(self.inicios()) >= n and self.inicios(), segundos)

    def encerrar_navegadores(self):
        for pid, _ in self.inicios():
            executor("--encerrar", str(pid), "msedge.exe")

    def fim(self):
        self.parar_vigia()
        self.encerrar_navegadores()


def argumentos_quiosque(perfil):
    endereco = "https://%s/app" % DOMINIO + ("?modo=" + MODO if MODO in ("totem", "balanca") else "")
    fixos = ["--user-data-dir=" + perfil, "--no-first-run", "--no-default-browser-check",
             "--disable-features=Translate", "--autoplay-policy=no-user-gesture-required"]
    return fixos + (["--kiosk", endereco] if MODO in ("totem", "balanca") else ["--app=" + endereco,
                                                                               "--start-maximized"])


class Vigia(unittest.TestCase):
    def setUp(self):
        self.cena = Cena()
        self.addCleanup(self.cena.fim)

    def esperar_vigia(self, pid):
        # The watchman looks for the browser four times a second; one ended
        # or closed before it is found is a start that failed, retried only
        # after the minute it gives a browser to show up.
        self.assertTrue(esperar(lambda: vigiado(pid), 30), "the watchman never waited on the browser")

    def matar(self, pid):
        self.esperar_vigia(pid)
        self.assertEqual(executor("--encerrar", str(pid), "msedge.exe").returncode, 0, "the kiosk was not running")

    def test_reabre_com_os_mesmos_argumentos_quando_o_quiosque_acaba(self):
        self.cena.iniciar_vigia(["totem", "loja-12"])
        (pid, argumentos), = self.cena.esperar_inicios(1)
        self.assertEqual(argumentos[0], "--user-data-dir=" + self.cena.perfil)
        self.assertEqual(argumentos[-2:], ["--kiosk", "https://loja-12.%s/totem" % DOMINIO])
        self.matar(pid)
        inicios = self.cena.esperar_inicios(2)
        self.assertEqual(len(inicios), 2, inicios)
        self.assertEqual(inicios[1][1], argumentos)

    def test_quedas_seguidas_esperam_cada_vez_mais(self):
        self.cena.iniciar_vigia()
        momentos = []
        for n in range(1, 5):
            inicios = self.cena.esperar_inicios(n, 90)
            self.assertEqual(len(inicios), n)
            momentos.append(time.monotonic())
            if n < 4:
                self.matar(inicios[-1][0])
        intervalos = [b - a for a, b in zip(momentos, momentos[1:])]
        # 2, 4 and 8 s of back-off, each on top of the time a start takes.
        for intervalo, minimo in zip(intervalos, (2, 4, 8)):
            self.assertGreaterEqual(intervalo, minimo - 0.5, intervalos)
        self.assertEqual(self.cena.inicios()[-1][1], argumentos_quiosque(self.cena.perfil))

    def test_janela_fechada_com_o_processo_vivo_e_reaberta_nele(self):
        self.cena.iniciar_vigia(extra={"NAVEGADOR_FICA": "1"})
        (pid, argumentos), = self.cena.esperar_inicios(1)
        self.esperar_vigia(pid)
        executor("--fechar-janelas", str(pid))
        # A new start, which hands its line to the browser that still runs.
        inicios = self.cena.esperar_inicios(2)
        self.assertEqual(len(inicios), 2, inicios)
        self.assertTrue(esperar(self.cena.repasses, 30))
        self.assertIn("--user-data-dir=" + self.cena.perfil, ler_registro(self.cena.repasses()[0])[0])
        self.assertTrue(vivo(pid))
        self.assertTrue(esperar(lambda: not vivo(inicios[1][0]), 30), "the second start did not hand over")

    def test_navegador_aberto_a_mao_e_vigiado_e_nao_duplicado(self):
        argumentos = argumentos_quiosque(self.cena.perfil)
        os.makedirs(unix(self.cena.perfil), exist_ok=True)
        edge = self.cena.ambiente["ProgramFiles(x86)"] + "\\" + EDGE
        self.cena.em_fundo(edge, argumentos)
        (pid, _), = self.cena.esperar_inicios(1)
        esperar(lambda: vivo(pid), 10)
        vigia = self.cena.iniciar_vigia()
        # The watchman found it: when it ends, the next start is the watchman's.
        self.matar(pid)
        inicios = self.cena.esperar_inicios(2)
        self.assertEqual(len(inicios), 2, inicios)
        self.assertTrue(vivo(vigia))

    def test_sem_localappdata_acha_o_perfil_relativo(self):
        # The profile folder is then relative to the current folder; the
        # browser's window carries its absolute form.
        self.cena.ambiente["LOCALAPPDATA"] = None
        self.cena.iniciar_vigia()
        (pid, argumentos), = self.cena.esperar_inicios(1)
        self.assertEqual(argumentos[0], "--user-data-dir=Vestrano\\" + PERFIL)
        # Found, hence watched: its end brings a start within seconds, not
        # after the minute that a browser never found would take.
        self.matar(pid)
        self.assertTrue(self.cena.esperar_inicios(2, 30))

    def test_parar_deixa_o_navegador_e_nao_reabre(self):
        vigia = self.cena.iniciar_vigia()
        (pid, _), = self.cena.esperar_inicios(1)
        self.assertTrue(self.cena.parar_vigia(), "the watchman did not end")
        self.assertFalse(vivo(vigia))
        self.assertTrue(vivo(pid), "parar closed the browser")

    def test_fim_da_sessao_encerra_o_vigia(self):
        vigia = self.cena.iniciar_vigia()
        (pid, _), = self.cena.esperar_inicios(1)
        self.assertEqual(executor("--encerrar-sessao", "Vestrano_Vigia").returncode, 0)
        self.assertTrue(esperar(lambda: not vivo(vigia), 30), "the watchman still runs")
        self.assertEqual(len(self.cena.inicios()), 1)

    def test_segundo_vigia_termina_logo(self):
        self.cena.iniciar_vigia()
        self.cena.esperar_inicios(1)
        r = subprocess.run(self.cena.linha(self.cena.vigia, [], fundo=False), capture_output=True, timeout=120)
        self.assertEqual(r.returncode, 0)  # 124 had it still run after 60 s
        self.assertEqual(len(self.cena.inicios()), 1)


class VigiaSemQuiosque(unittest.TestCase):
    """Nothing to watch: one notice, as the launcher shows it, and the end."""

    @classmethod
    def setUpClass(cls):
        cls.registro = registrar_navegador_padrao("vigia-padrao")

    @classmethod
    def tearDownClass(cls):
        esquecer_navegador_padrao()

    def um_aviso_e_fim(self, cena):
        vigia = cena.iniciar_vigia(["painel"])
        self.addCleanup(cena.parar_vigia)
        self.assertIsNotNone(esperar(caixa_aberta, 60), "no notice")
        self.assertTrue(fechar_caixa())
        self.assertTrue(esperar(lambda: not vivo(vigia), 30), "the watchman still runs")
        self.assertIsNone(caixa_aberta(), "a second notice")

    def test_sem_navegador(self):
        if os.path.exists(self.registro):
            os.remove(self.registro)
        self.um_aviso_e_fim(Cena(navegador=False))
        self.assertTrue(esperar(lambda: os.path.exists(self.registro), 30))
        with open(self.registro) as f:
            self.assertEqual(f.read().splitlines(), ["https://%s/painel" % DOMINIO])

    def test_navegador_que_nao_abre(self):
        self.um_aviso_e_fim(Cena(vazio=True))


if __name__ == "__main__":
    unittest.main(verbosity=2)
