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
import re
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


def sessao(*etapas):
    """What Windows sends to the watchman's window as a session ends."""
    return executor("--sessao", "Vestrano_Vigia", *etapas).returncode == 0


def janela_do_quiosque():
    saida = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quiosque$"], capture_output=True,
                           text=True).stdout.split()
    return saida[0] if saida else None


def fechar_como_pessoa():
    """A person's close: a touch on the kiosk, then Alt+F4, through the X
    server, so that Windows counts them as a person's input."""
    janela = esperar(janela_do_quiosque, 20)
    assert janela, "no kiosk window"
    subprocess.run(["xdotool", "mousemove", "512", "384", "click", "1", "windowfocus", "--sync", janela,
                    "key", "alt+F4"], capture_output=True, timeout=30)


def desescapar(c):
    """One of Wine's escapes in a traced string."""
    e = c.group(1)
    return chr(int(e.lstrip("x"), 16)) if len(e) > 1 else {"n": "\n", "r": "\r", "t": "\t"}.get(e, e)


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

    def em_fundo(self, programa, argumentos, extra=None, erros=None, wine=None):
        """Starts a program that stays; its process id. Only the first line
        is read: the program keeps the executor's output open."""
        p = subprocess.Popen(self.linha(programa, list(argumentos), extra=extra), stdout=subprocess.PIPE,
                             stderr=erros or subprocess.DEVNULL, env=dict(os.environ, **(wine or {})))
        pid = int(p.stdout.readline())
        p.stdout.close()
        p.wait(timeout=60)
        return pid

    def iniciar_vigia(self, argumentos=(), extra=None):
        # Wine stores no event, but traces each ReportEventW call: its type
        # and id (fixme:advapi), then each string (eventlog channel).
        with open(unix(self.raiz + r"\eventos.log"), "ab") as erros:
            pid = self.em_fundo(self.vigia, argumentos, extra, erros, {"WINEDEBUG": "fixme+advapi,+eventlog"})
        self.pids.append(pid)
        return pid

    def eventos(self):
        """The watchman's events so far: (id, type, strings), oldest first;
        type 4 information, 2 warning, 1 error."""
        achados = []
        with open(unix(self.raiz + r"\eventos.log"), encoding="utf-8", errors="replace") as f:
            for linha in f:
                m = re.search(r"ReportEventW \(\w+,0x(\w+),0x\w+,0x(\w+),", linha)
                if m:
                    achados.append((int(m.group(2), 16), int(m.group(1), 16), []))
                    continue
                m = re.search(r":eventlog:ReportEventW L\"(.*)\"$", linha)
                if m and achados:
                    achados[-1][2].append(re.sub(r'\\(x?[0-9a-f]{4}|.)', desescapar, m.group(1)))
        return achados

    def esperar_evento(self, id, n=1, segundos=60):
        """Waits for the n-th event `id`; that event."""
        todos = esperar(lambda: [e for e in self.eventos() if e[0] == id][n - 1:], segundos)
        assert todos, "no event %d (#%d) in %s" % (id, n, self.eventos())
        return todos[0]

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

    def inicio(self, n, segundos=60):
        """Waits for the n-th start of the browser; the moment it was seen."""
        self.assertTrue(self.cena.esperar_inicios(n, segundos), "start %d never came" % n)
        self.assertEqual(len(self.cena.inicios()), n, self.cena.inicios())
        return time.monotonic()

    def sem_inicio_novo(self, n, segundos):
        """No start beyond the n-th for a while (a negative needs a span)."""
        return not esperar(lambda: len(self.cena.inicios()) > n, segundos)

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

    def test_uma_pessoa_fecha_quantas_vezes_quiser(self):
        # Closed a few seconds after each reopening: back at once every
        # time. Treated as crashes, the gaps would be 2, 4, 8 and 16 s.
        self.cena.iniciar_vigia(["totem", "loja-12"])
        intervalos = []
        for n in range(1, 5):
            self.inicio(n)
            pid = self.cena.inicios()[-1][0]
            self.esperar_vigia(pid)
            fechar_como_pessoa()
            fechado = time.monotonic()
            self.assertTrue(esperar(lambda: not vivo(pid), 20), "Alt+F4 did not close the kiosk")
            intervalos.append(self.inicio(n + 1) - fechado)
        # Each back within the watchman's look and the browser's own start;
        # a back-off would have reached 8 and 16 s by the last two.
        self.assertLess(max(intervalos), 4, intervalos)
        self.assertEqual(self.cena.inicios()[-1][1][-2:], ["--kiosk", "https://loja-12.%s/totem" % DOMINIO])

    def test_navegador_que_demora_a_terminar_nao_recebe_o_novo_inicio(self):
        # Its window closed, the browser takes 1.5 s to end: the next start
        # waits for that end instead of handing the page to a browser on its
        # way out (which would leave no kiosk at all).
        self.cena.iniciar_vigia(extra={"NAVEGADOR_FIM_LENTO": "1500"})
        self.inicio(1)
        pid = self.cena.inicios()[0][0]
        self.esperar_vigia(pid)
        fechar_como_pessoa()
        self.inicio(2, 30)
        self.assertEqual(self.cena.repasses(), [])
        novo = self.cena.inicios()[1][0]
        self.assertTrue(esperar(janela_do_quiosque, 20), "no kiosk after the close")
        self.assertTrue(vivo(novo))

    def test_fechado_sem_ninguem_no_pc_conta_como_falha(self):
        # The browser ends cleanly with no person's input since it started:
        # it ended by itself, and a loop of that backs off. Under Wine a
        # window mapped under the pointer makes a mouse move of its own (X's
        # EnterNotify), which Windows counts as input: the window is small
        # and the pointer kept away from it.
        subprocess.run(["xdotool", "mousemove", "1000", "700"], capture_output=True, timeout=30)
        self.cena.iniciar_vigia(extra={"NAVEGADOR_JANELA_PEQUENA": "1"})
        momentos = []
        for n in range(1, 4):
            momentos.append(self.inicio(n))
            pid = self.cena.inicios()[-1][0]
            self.esperar_vigia(pid)
            if n < 3:
                executor("--fechar-janelas", str(pid))
        intervalos = [b - a for a, b in zip(momentos, momentos[1:])]
        for intervalo, minimo in zip(intervalos, (2, 4)):
            self.assertGreaterEqual(intervalo, minimo - 0.5, intervalos)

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
        self.esperar_vigia(pid)
        # Watched as it is: no start of the watchman's, hence no hand-over.
        self.assertTrue(self.sem_inicio_novo(1, 5), self.cena.inicios())
        self.assertEqual(self.cena.repasses(), [])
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

    def test_eventos_de_uma_vida(self):
        vigia = self.cena.iniciar_vigia(["totem", "loja-12"])
        self.inicio(1)
        pid = self.cena.inicios()[0][0]
        inicio = self.cena.esperar_evento(1000)
        self.assertEqual(inicio[1], 4)
        self.assertEqual(inicio[2][:3], [MODO, "totem loja-12", "1.0.0.0"])
        self.assertTrue(inicio[2][3], "no user")
        aberto = self.cena.esperar_evento(1001)
        self.assertEqual(aberto[1], 4)
        edge = self.cena.ambiente["ProgramFiles(x86)"] + "\\" + EDGE
        self.assertEqual(aberto[2][:3], [edge, str(pid), "https://loja-12.%s/totem" % DOMINIO])
        float(aberto[2][3])  # seconds
        # Killed: a warning with its status, and the back-off.
        self.matar(pid)
        saiu = self.cena.esperar_evento(2001)
        self.assertEqual(saiu[1], 2)
        self.assertEqual(saiu[2][0], "o navegador terminou com o status 1")
        self.assertEqual(saiu[2][2], "em 2 s")
        # Closed by a person: reopened now.
        self.inicio(2)
        self.cena.esperar_evento(1001, 2)
        self.esperar_vigia(self.cena.inicios()[-1][0])
        fechar_como_pessoa()
        saiu = self.cena.esperar_evento(2001, 2)
        self.assertEqual((saiu[2][0], saiu[2][2]), ("fechado por uma pessoa", "agora"))
        self.inicio(3)
        self.cena.esperar_evento(1001, 3)
        # Stopped: the last word.
        self.assertTrue(self.cena.parar_vigia())
        self.assertEqual(self.cena.eventos()[-1], (1002, 4, [MODO]))
        self.assertFalse(vivo(vigia))

    def test_textos_dos_eventos(self):
        # Each id of the built watchman's message table, rendered with its
        # strings as the Event Log does, in Portuguese (Brazil) and neutral.
        casos = {
            1000: (["totem", "totem loja-12", "1.0.0.0", r"LOJA\caixa"], "O vigia do Vestrano Autoatendimento começou."),
            1001: ([r"C:\x\msedge.exe", "5012", "https://a/totem", "1.8"], "O quiosque está aberto."),
            1002: (["totem"], 'O vigia foi parado ("parar") e não reabre mais o quiosque.'),
            2001: (["fechado por uma pessoa", "2.5", "agora"], "O quiosque saiu: fechado por uma pessoa."),
            3001: (["totem", "https://a/painel"], "Nenhum navegador encontrado: nem o Microsoft Edge nem o Google Chrome."),
            3002: ([r"C:\x\msedge.exe", "Acesso negado."], "O navegador não abriu."),
            3003: (["9", "300"], "O quiosque continua falhando: 9 execuções seguidas falharam."),
        }
        for id, (textos, primeira) in casos.items():
            for idioma in ("416", "0"):
                with self.subTest(id=id, idioma=idioma):
                    r = executor("--mensagem", VIGIA, idioma, str(id), *textos)
                    self.assertEqual(r.returncode, 0)
                    texto = r.stdout.decode("utf-8")
                    self.assertEqual(texto.splitlines()[0], primeira)
                    for t in textos:
                        self.assertIn(t, texto)
                    self.assertNotRegex(texto, r"%\d")

    def test_fim_da_sessao_encerra_o_vigia(self):
        # A logoff, and Restart Manager closing it for an installer.
        for pergunta in ("pergunta", "pergunta-app"):
            with self.subTest(pergunta):
                vigia = self.cena.iniciar_vigia()
                (pid, _), = self.cena.esperar_inicios(1)
                self.esperar_vigia(pid)
                self.assertTrue(sessao(pergunta, "fim"))
                self.assertTrue(esperar(lambda: not vivo(vigia), 30), "the watchman still runs")
                self.assertEqual(len(self.cena.inicios()), 1)
                # Nothing written on the way out: its last event is the kiosk's opening.
                self.assertEqual(self.cena.eventos()[-1][0], 1001)

    def test_fim_da_sessao_cancelado_volta_a_vigiar(self):
        for pergunta in ("pergunta", "pergunta-app"):
            with self.subTest(pergunta):
                vigia = self.cena.iniciar_vigia()
                n = len(self.cena.inicios())
                self.inicio(n + 1)
                self.esperar_vigia(self.cena.inicios()[-1][0])
                self.assertTrue(sessao(pergunta, "cancelada"))
                self.matar(self.cena.inicios()[-1][0])
                self.inicio(n + 2, 30)
                self.assertTrue(vivo(vigia))
                self.cena.encerrar_navegadores()
                self.assertTrue(self.cena.parar_vigia())

    def test_enquanto_o_fim_da_sessao_e_perguntado_nada_abre(self):
        vigia = self.cena.iniciar_vigia()
        self.inicio(1)
        self.esperar_vigia(self.cena.inicios()[0][0])
        self.assertTrue(sessao("pergunta"))
        self.matar(self.cena.inicios()[-1][0])
        # A crash waits 2 s before the next start; held, none comes.
        self.assertTrue(self.sem_inicio_novo(1, 8), self.cena.inicios())
        # Called off: the kiosk that went away meanwhile comes back.
        self.assertTrue(sessao("cancelada"))
        self.inicio(2, 30)
        self.assertTrue(vivo(vigia))

    def test_navegador_que_morre_ao_abrir_volta_a_ser_tentado_logo(self):
        # Every start after the first ends at once, before any window: each
        # counts as a failed run within seconds, not after the minute that a
        # browser is given to show up.
        marca = self.cena.raiz + r"\uma-vez"
        self.cena.iniciar_vigia(extra={"NAVEGADOR_SO_UMA_VEZ": marca})
        self.inicio(1)
        self.matar(self.cena.inicios()[0][0])
        segundo = self.inicio(2)
        terceiro = self.inicio(3, 60)
        self.assertLess(terceiro - segundo, 20)

    def test_navegador_que_se_reabre_sem_elevacao_e_vigiado_sem_duplicar(self):
        # The started process starts a copy of itself and ends; the copy
        # makes its message window 2 s later and shows its window 6 s after
        # that. It is the kiosk: found, watched, and not handed another
        # start (a watchman that gave up on the ended process at once would
        # start again after 2 s and hand the page to the copy).
        self.cena.iniciar_vigia(extra={"NAVEGADOR_RELANCA": "2000", "NAVEGADOR_ATRASO": "6000"})
        self.inicio(2)
        copia = self.cena.inicios()[1][0]
        self.assertTrue(esperar(janela_do_quiosque, 30))
        self.assertTrue(self.sem_inicio_novo(2, 5), self.cena.inicios())
        self.assertEqual(self.cena.repasses(), [])
        self.matar(copia)
        self.assertTrue(self.cena.esperar_inicios(3, 30), "the kiosk did not come back")

    def test_janela_que_demora_nao_duplica_o_quiosque(self):
        # Its window shows 6 s after the browser started: no second start.
        self.cena.iniciar_vigia(extra={"NAVEGADOR_ATRASO": "6000"})
        self.inicio(1)
        self.assertTrue(esperar(janela_do_quiosque, 30))
        self.assertTrue(self.sem_inicio_novo(1, 5), self.cena.inicios())
        self.assertEqual(self.cena.repasses(), [])

    def test_janela_fechada_sem_evento_e_notada(self):
        # A window gone with no WinEvent for it: the periodic look at the
        # windows finds it, and a start hands the page to the browser.
        self.cena.iniciar_vigia(extra={"NAVEGADOR_FICA": "1", "NAVEGADOR_SEM_EVENTOS": "1"})
        (pid, _), = self.cena.esperar_inicios(1)
        self.esperar_vigia(pid)
        executor("--fechar-janelas", str(pid))
        self.assertTrue(self.cena.esperar_inicios(2, 15), "the kiosk did not come back within 15 s")
        self.assertTrue(esperar(self.cena.repasses, 15))
        self.assertTrue(vivo(pid))

    def test_reiniciado_pelo_windows_abre_o_que_o_pacote_instalou(self):
        # Restart Manager restarts an upgraded watchman with the arguments of
        # the one it closed; the package's key says what was installed since,
        # for this edition only (a scale PC never takes a totem's page).
        chave = r"HKLM\Software\Vestrano\Autoatendimento"
        self.addCleanup(subprocess.run, ["wine", "reg", "delete", chave, "/f", "/reg:64"], capture_output=True)
        casos = [
            (MODO, "totem loja-47", "https://loja-47.%s/totem" % DOMINIO),
            ("outra", "totem loja-47", "https://loja-12.%s/totem" % DOMINIO),
        ]
        for n, (edicao, instalados, endereco) in enumerate(casos, 1):
            with self.subTest(edicao=edicao):
                for nome, valor in (("Edicao", edicao), ("Argumentos", instalados)):
                    subprocess.run(["wine", "reg", "add", chave, "/v", nome, "/d", valor, "/f", "/reg:64"],
                                   capture_output=True, check=True)
                self.cena.iniciar_vigia(["reiniciado", "totem", "loja-12"])
                self.inicio(n)
                self.assertEqual(self.cena.inicios()[-1][1][-2:], ["--kiosk", endereco])
                self.assertEqual(self.cena.esperar_evento(1000, n)[2][1], " ".join(instalados.split())
                                 if edicao == MODO else "totem loja-12")
                self.assertTrue(self.cena.parar_vigia())
                self.cena.encerrar_navegadores()

    def test_parar_sem_elevacao_alcanca_um_vigia_elevado(self):
        # An elevated token would give the stop event a DACL without the
        # user and a high label; the watchman's own descriptor lets the
        # user's unelevated "parar" in. Wine enforces neither, so the
        # descriptor itself is read: its DACL (Wine 8 gives no integrity
        # label back, so the medium label is not seen here).
        self.cena.iniciar_vigia()
        self.inicio(1)
        sddl = executor("--seguranca", "Local\\Vestrano-Vigia-%s-parar" % MODO)
        self.assertEqual(sddl.returncode, 0)
        texto = sddl.stdout.decode()
        usuario = executor("--usuario").stdout.decode().strip()
        self.assertTrue(usuario.startswith("S-1-"), usuario)
        self.assertIn("(A;;GA;;;%s)" % usuario, texto)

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
        return cena.eventos()

    def test_sem_navegador(self):
        if os.path.exists(self.registro):
            os.remove(self.registro)
        eventos = self.um_aviso_e_fim(Cena(navegador=False))
        self.assertTrue(esperar(lambda: os.path.exists(self.registro), 30))
        with open(self.registro) as f:
            self.assertEqual(f.read().splitlines(), ["https://%s/painel" % DOMINIO])
        self.assertEqual([e[0] for e in eventos], [1000, 3001])
        self.assertEqual(eventos[-1][1:], (1, [MODO, "https://%s/painel" % DOMINIO]))

    def test_navegador_que_nao_abre(self):
        cena = Cena(vazio=True)
        eventos = self.um_aviso_e_fim(cena)
        self.assertEqual([e[0] for e in eventos], [1000, 3002])
        caminho, erro = eventos[-1][2]
        self.assertEqual((eventos[-1][1], caminho), (1, cena.ambiente["ProgramFiles(x86)"] + "\\" + EDGE))
        self.assertTrue(erro, "no error text")


if __name__ == "__main__":
    unittest.main(verbosity=2)
