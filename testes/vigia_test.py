#!/usr/bin/python3
"""The watchman under Wine, against a Chromium-like stand-in browser
(navegador_falso.exe) at Edge's path: it keeps a "Chrome_MessageWindow"
titled with its profile folder and hands a second start's command line to
the first, as Chrome and Edge do on Windows.

Needs WINEPREFIX and DISPLAY, as scripts/test sets them, and VESTRANO_VIGIA,
VESTRANO_BIN, VESTRANO_MODO, VESTRANO_DOMINIO. VESTRANO_BIN also holds
vigia_curto.exe, the watchman with short bounds (a session end asked and
never answered: 5 s; no input before new arguments are applied: 5 s; the
window grace: 15 s), built from the same sources.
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
                     registrar_navegador_padrao, unix, wine)

VIGIA = os.environ["VESTRANO_VIGIA"]
BIN = os.environ["VESTRANO_BIN"]
MODO = os.environ["VESTRANO_MODO"]
DOMINIO = os.environ["VESTRANO_DOMINIO"]
EXECUTOR = os.path.join(BIN, "executor.exe")
CURTO = os.path.join(BIN, "vigia_curto.exe")
EDGE = r"Microsoft\Edge\Application\msedge.exe"
PERFIL = "navegador-" + MODO if MODO else "navegador"


def vivo(pid):
    """Whether process `pid` runs. An end is believed once two answers in a
    row say so: a Wine program that could not start ends with 1 too, and
    `wine` retries only the failures whose words it knows."""
    for _ in range(2):
        if executor("--vivo", str(pid)).returncode == 0:
            return True
    return False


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

    def __init__(self, navegador=True, vazio=False, vigia=VIGIA):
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
        self.copiar(vigia, self.vigia)
        self.edge = self.ambiente["ProgramFiles(x86)"] + "\\" + EDGE
        if navegador:
            if vazio:
                os.makedirs(os.path.dirname(unix(self.edge)))
                open(unix(self.edge), "wb").close()
            else:
                self.copiar(os.path.join(BIN, "navegador_falso.exe"), self.edge)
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

    def iniciar_vigia(self, argumentos=(), extra=None, rastro="", programa=None):
        # Wine stores no event, but traces each ReportEventW call: its type
        # and id (fixme:advapi), then each string (eventlog channel); each
        # line begins with the process's id (+pid). A watchman that this one
        # starts inherits the environment, hence the trace and this file.
        with open(unix(self.raiz + r"\eventos.log"), "ab") as erros:
            pid = self.em_fundo(programa or self.vigia, argumentos, extra, erros,
                                {"WINEDEBUG": "+pid,fixme+advapi,+eventlog" + rastro})
        self.pids.append(pid)
        return pid

    def rastro(self):
        """The watchman's trace so far, oldest first: (process id, what,
        data), `what` being "evento" with (id, type, strings), type 4
        information, 2 warning, 1 error; or a call that Wine's relay
        channel traced, by its name, with (arguments, return value)."""
        achados, ultimo, chamadas = [], {}, {}
        with open(unix(self.raiz + r"\eventos.log"), encoding="utf-8", errors="replace") as f:
            for linha in f:
                m = re.match(r"([0-9a-f]+):([0-9a-f]+):", linha)
                if not m:
                    continue
                pid, texto = int(m.group(1), 16), linha.rstrip("\n")
                e = re.search(r"ReportEventW \(\w+,0x(\w+),0x\w+,0x(\w+),", texto)
                if e:
                    ultimo[m.group(2)] = (pid, "evento", (int(e.group(2), 16), int(e.group(1), 16), []))
                    achados.append(ultimo[m.group(2)])
                    continue
                e = re.search(r":eventlog:ReportEventW L\"(.*)\"$", texto)
                if e and m.group(2) in ultimo:
                    ultimo[m.group(2)][2][2].append(re.sub(r'\\(x?[0-9a-f]{4}|.)', desescapar, e.group(1)))
                    continue
                e = re.search(r":Call \w+\.(\w+)\((.*)\) ret=", texto)
                if e:
                    chamadas[m.group(2)] = [pid, e.group(1), (e.group(2).split(","), None)]
                    achados.append(chamadas[m.group(2)])
                    continue
                e = re.search(r":Ret  \w+\.\w+\(.*retval=([0-9a-f]+)", texto)
                if e and m.group(2) in chamadas:
                    chamada = chamadas.pop(m.group(2))
                    chamada[2] = (chamada[2][0], int(e.group(1), 16))
        return [tuple(a) for a in achados]

    def fim_do_rastro(self, linhas=15):
        """The trace's last lines as written, for a failure's message: what
        the watchman did last, or Wine's word on how it ended."""
        with open(unix(self.raiz + r"\eventos.log"), encoding="utf-8", errors="replace") as f:
            return "".join(f.readlines()[-linhas:])

    def eventos(self, processo=None):
        """The watchman's events so far (of process `processo` alone, when
        given): (id, type, strings), oldest first."""
        return [d for pid, o, d in self.rastro() if o == "evento" and processo in (None, pid)]

    def esperar_aberto(self, pid):
        """Waits until the watchman waits on browser `pid` and has seen its
        window (1001 names the process). It looks for the browser four times
        a second; before the window there is nothing to close or minimise,
        and an end is a start that failed, with other events and waits."""
        assert esperar(lambda: vigiado(pid), 30), "the watchman never waited on the browser"
        assert esperar(lambda: [e for e in self.eventos() if e[0] == 1001 and e[2][1] == str(pid)], 30), \
            "the watchman never saw the kiosk open: %s" % self.eventos()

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

    def vigias(self):
        """The processes that run the file now at the watchman's path, or
        ran it (Wine keeps a renamed program's first path for its process)."""
        saida = executor("--processos", self.vigia).stdout.decode()
        return [int(p) for p in saida.split()]

    def __enter__(self):
        return self

    def __exit__(self, *erro):
        self.fim()

    def fim(self):
        """Ends every program of the scene at once (watchmen of either
        edition, stand-in successors, browsers), until none is left: a
        "parar" would not reach another edition's watchman or a stand-in,
        and waiting for them cost a minute and a half of a test."""
        assert esperar(lambda: executor("--encerrar-em", self.raiz).returncode == 1, 60), \
            "programs of %s still run" % self.raiz


def endereco_padrao(modo):
    """The page an edition opens with no arguments."""
    return "https://%s/app" % DOMINIO + ("?modo=" + modo if modo in ("totem", "balanca") else "")


ENDERECO = endereco_padrao(MODO)


def argumentos_quiosque(perfil):
    endereco = ENDERECO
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

    def matar(self, pid, cena=None):
        cena = cena or self.cena
        cena.esperar_aberto(pid)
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
            self.cena.esperar_aberto(pid)
            fechar_como_pessoa()
            fechado = time.monotonic()
            self.assertTrue(esperar(lambda: not vivo(pid), 20), "Alt+F4 did not close the kiosk")
            intervalos.append(self.inicio(n + 1) - fechado)
        # Each back within the watchman's look and the browser's own start;
        # a back-off would have reached 8 and 16 s by the last two.
        self.assertLess(max(intervalos), 4, intervalos)
        self.assertEqual(self.cena.inicios()[-1][1][-2:], ["--kiosk", "https://loja-12.%s/totem" % DOMINIO])
        # Information each time, never the failure's warning.
        ids = [e[0] for e in self.cena.eventos()]
        self.assertEqual((ids.count(1003), ids.count(2001)), (4, 0), self.cena.eventos())

    def test_perfil_que_nao_se_prepara_e_dito_uma_vez_e_o_quiosque_abre(self):
        # Preferences held by a program that shares nothing: they cannot be
        # made public. The kiosk opens all the same, and 2003 says why once
        # for as long as it lasts; again only after a start that went well.
        preferencias = self.cena.perfil + r"\Default\Preferences"
        os.makedirs(os.path.dirname(unix(preferencias)))
        with open(unix(preferencias), "w") as f:
            f.write('{"translate":{"enabled":true}}')

        def segurar():
            solta = self.cena.raiz + r"\soltar"
            if os.path.exists(unix(solta)):
                os.remove(unix(solta))
            p = subprocess.Popen(["wine", EXECUTOR, "--segurar", preferencias, solta], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
            self.assertEqual(p.stdout.readline().strip(), b"1")

            def soltar():
                open(unix(solta), "w").close()
                p.communicate(timeout=60)
            self.addCleanup(soltar)
            return soltar

        def avisos():
            return [e for e in self.cena.eventos() if e[0] == 2003]

        soltar = segurar()
        self.cena.iniciar_vigia()
        self.inicio(1)
        self.matar(self.cena.inicios()[0][0])
        self.inicio(2)
        self.cena.esperar_aberto(self.cena.inicios()[1][0])
        aviso, = avisos()
        self.assertEqual(aviso[1], 2)  # a warning
        self.assertEqual(aviso[2][0], self.cena.perfil)
        self.assertTrue(aviso[2][1].startswith(preferencias + ": "), aviso)
        soltar()
        self.matar(self.cena.inicios()[1][0])
        self.inicio(3)
        self.cena.esperar_aberto(self.cena.inicios()[2][0])
        with open(unix(preferencias)) as f:
            self.assertIn('"translate":{"enabled":false}', f.read())
        self.assertEqual(len(avisos()), 1, self.cena.eventos())
        segurar()
        self.matar(self.cena.inicios()[2][0])
        self.inicio(4)
        self.cena.esperar_aberto(self.cena.inicios()[3][0])
        self.assertEqual(len(avisos()), 2, self.cena.eventos())

    def test_navegador_que_demora_a_terminar_nao_recebe_o_novo_inicio(self):
        # Its window closed, the browser takes 1.5 s to end: the next start
        # waits for that end instead of handing the page to a browser on its
        # way out (which would leave no kiosk at all).
        self.cena.iniciar_vigia(extra={"NAVEGADOR_FIM_LENTO": "1500"})
        self.inicio(1)
        pid = self.cena.inicios()[0][0]
        self.cena.esperar_aberto(pid)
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
            self.cena.esperar_aberto(pid)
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
        self.cena.esperar_aberto(pid)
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
        self.cena.esperar_aberto(pid)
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
        # Closed by a person: reopened now, and said as information with an
        # id of its own (fleet filters take warnings as trouble); no 2001.
        self.inicio(2)
        self.cena.esperar_aberto(self.cena.inicios()[-1][0])
        fechar_como_pessoa()
        fechado = self.cena.esperar_evento(1003)
        self.assertEqual(fechado[1], 4)
        self.assertGreater(float(fechado[2][0]), 0)  # seconds it ran
        self.inicio(3)
        self.cena.esperar_evento(1001, 3)
        self.assertEqual([e[0] for e in self.cena.eventos()].count(2001), 1, self.cena.eventos())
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
            1003: (["2.5"], "O quiosque foi fechado por uma pessoa e aberto de novo."),
            1004: (["minimizada", "5012"], "A janela do quiosque estava minimizada e foi trazida de volta à frente."),
            1005: (["1.0.0.0", "1.0.1.0", r"C:\x\Vestrano-Vigia.exe"],
                   "Outra versão do vigia foi instalada (uma nova, ou a anterior numa volta): este vigia passa a vez a "
                   "ela, e o quiosque continua aberto."),
            1006: (["totem", "balanca", "1.0.0.0", "1.0.1.0"], "O pacote agora instala outra edição: este vigia fechou "
                   "o seu quiosque e passa a vez ao vigia da nova edição."),
            1007: (["1.0.0.0"], "O pacote foi instalado de novo sem vigia (VIGIA=0): o vigia termina e deixa o "
                   "quiosque aberto."),
            1008: (["1.0.0.0", r"C:\x\Vestrano-Vigia.exe"], "O Vestrano Autoatendimento foi removido deste "
                   "computador: o vigia termina e deixa o quiosque como está."),
            1009: (["totem loja-47"], "O pacote mudou os argumentos do quiosque: valem na próxima abertura, ou depois "
                   "de 2 minutos sem ninguém usar o computador."),
            1010: (["renovação diária", "marcada para as 03:30"], "O quiosque foi fechado e aberto de novo, sem "
                   "ninguém usando o computador: renovação diária."),
            1011: (["Nova guia \u2013 Microsoft Edge", r"C:\x\msedge.exe", "5012"], "Outra janela do navegador do "
                   "quiosque foi fechada: só ficam a janela do quiosque e os diálogos da página. Só a primeira de cada "
                   "abertura do quiosque é registrada."),
            2001: (["o navegador terminou com o status 1", "2.5", "em 2 s"],
                   "O quiosque saiu por uma falha: o navegador terminou com o status 1."),
            2002: (["0xC0000005", "5012", "2.5", "em 2 s"], "O processo da página do quiosque terminou com o código "
                   "0xC0000005 e a página ficou fora do ar (\"Aw, Snap!\"); o quiosque foi fechado e abre de novo."),
            2003: ([r"C:\x\navegador-totem", "Acesso negado."], "O perfil do navegador do quiosque não pôde ser "
                   "preparado: o navegador pode guardar e oferecer ao próximo cliente o que outro digitou (formulários, "
                   "senhas). O quiosque abre assim mesmo. Verifique as permissões da pasta do perfil e o espaço em disco."),
            2004: (["renovação diária", "5012", "3"], "O quiosque não fechou para abrir de novo (renovação diária): o "
                   "navegador continuou aberto 3 vezes seguidas. O vigia deixa o quiosque como está e não tenta mais "
                   "fechá-lo até ele abrir de novo por outro motivo."),
            2005: (["3h30", "03:30"], 'O valor de Renovar na chave do pacote não é uma hora (HH:MM) nem "nunca": o '
                   "quiosque é renovado todo dia às 03:30, como sem valor."),
            2006: ([r"C:\x\msedge.exe", "5012"], "O vigia não consegue ver os processos da página do quiosque: se a "
                   "página cair, com o navegador ainda aberto, ela não é reaberta sozinha. O resto da vigia continua."),
            2007: ([r"C:\x\msedge.exe", "5012"], "O Windows tirou do ar o bloqueio de teclas do quiosque (o achou lento "
                   "demais para responder) e o vigia o recolocou: por até um segundo, as teclas que saem da página "
                   "chegaram ao navegador. Se este aviso voltar a cada dia, o PC está sobrecarregado."),
            2008: (["Nova guia", "5012", "em 2 s"], "Uma janela do navegador ao lado do quiosque não fechou: o quiosque "
                   "foi fechado e abre de novo."),
            3001: (["totem", "https://a/painel", "4"], "Nenhum navegador encontrado: nem o Microsoft Edge nem o Google "
                   "Chrome. O vigia tenta de novo até um deles estar instalado."),
            3002: ([r"C:\x\msedge.exe", "Acesso negado.", "4"], "O navegador não abriu. O vigia tenta de novo."),
            3003: (["9", "300"], "O quiosque continua falhando: 9 execuções seguidas falharam."),
            3004: (["40"], "O quiosque caiu 40 vezes na última hora. Os avisos de cada queda (2001 e 2002) param depois de "
                   "doze numa hora; este resumo vem no máximo uma vez por hora enquanto as quedas continuarem. O vigia "
                   "continua reabrindo o quiosque."),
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
                    # The watchman hands no page to the default browser any more.
                    self.assertNotIn("padrão", texto)

    def test_fim_da_sessao_encerra_o_vigia(self):
        # A logoff, and Restart Manager closing it for an installer.
        for pergunta in ("pergunta", "pergunta-app"):
            with self.subTest(pergunta):
                vigia = self.cena.iniciar_vigia()
                (pid, _), = self.cena.esperar_inicios(1)
                self.cena.esperar_aberto(pid)  # seen open before the session ends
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
                self.cena.esperar_aberto(self.cena.inicios()[-1][0])
                self.assertTrue(sessao(pergunta, "cancelada"))
                self.matar(self.cena.inicios()[-1][0])
                self.inicio(n + 2, 30)
                self.assertTrue(vivo(vigia))
                self.cena.encerrar_navegadores()
                self.assertTrue(self.cena.parar_vigia())

    def test_enquanto_o_fim_da_sessao_e_perguntado_nada_abre(self):
        vigia = self.cena.iniciar_vigia()
        self.inicio(1)
        self.cena.esperar_aberto(self.cena.inicios()[0][0])
        self.assertTrue(sessao("pergunta"))
        self.matar(self.cena.inicios()[-1][0])
        # A crash waits 2 s before the next start; held, none comes.
        self.assertTrue(self.sem_inicio_novo(1, 8), self.cena.inicios())
        # Called off: the kiosk that went away meanwhile comes back.
        self.assertTrue(sessao("cancelada"))
        self.inicio(2, 30)
        self.assertTrue(vivo(vigia))

    def test_fim_da_sessao_com_o_navegador_terminado_nada_escreve(self):
        # The browser ends with the session, between the question and the
        # end: that is no fall, and nothing is written (nor started).
        vigia = self.cena.iniciar_vigia()
        self.inicio(1)
        pid = self.cena.inicios()[0][0]
        self.cena.esperar_aberto(pid)
        self.assertTrue(sessao("pergunta"))
        self.matar(pid)
        # A watchman that wrote at once would have by now.
        self.assertFalse(esperar(lambda: 2001 in [e[0] for e in self.cena.eventos()], 3), self.cena.eventos())
        self.assertTrue(sessao("fim"))
        self.assertTrue(esperar(lambda: not vivo(vigia), 30), "the watchman still runs")
        self.assertEqual([e[0] for e in self.cena.eventos()], [1000, 1001])
        self.assertEqual(len(self.cena.inicios()), 1)

    def test_fim_da_sessao_perguntado_sem_resposta_volta_a_vigiar(self):
        # Asked, and neither ended nor called off: after the bound (5 s in
        # the short build, minutes in the real one) the kiosk that went away
        # meanwhile comes back, once the back-off has passed.
        cena = Cena(vigia=CURTO)
        self.addCleanup(cena.fim)
        vigia = cena.iniciar_vigia()
        self.assertTrue(cena.esperar_inicios(1))
        pid = cena.inicios()[0][0]
        cena.esperar_aberto(pid)
        self.assertTrue(sessao("pergunta"))
        perguntado = time.monotonic()
        self.matar(pid, cena)
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 1, 3), "a start while the end was asked")
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk never came back")
        self.assertGreater(time.monotonic() - perguntado, 5, "back before the bound")
        self.assertTrue(vivo(vigia))

    def test_minimizado_volta_sem_outro_navegador(self):
        # Win+M leaves the desktop showing with the browser's window still
        # "visible": the window is restored in the same browser, and said.
        vigia = self.cena.iniciar_vigia()
        self.inicio(1)
        pid = self.cena.inicios()[0][0]
        self.cena.esperar_aberto(pid)
        self.assertEqual(executor("--minimizar", str(pid)).returncode, 0)
        self.assertTrue(esperar(lambda: executor("--minimizada", str(pid)).returncode == 1, 15),
                        "the kiosk's window stayed minimised")
        trazido = self.cena.esperar_evento(1004, segundos=5)
        self.assertEqual(trazido[1:], (4, ["minimizada", str(pid)]))
        # Minimised again as soon as it is back: another hiding, restored
        # and said again.
        self.assertEqual(executor("--minimizar", str(pid)).returncode, 0)
        self.assertTrue(esperar(lambda: executor("--minimizada", str(pid)).returncode == 1, 15),
                        "the kiosk's window stayed minimised the second time")
        self.cena.esperar_evento(1004, 2, segundos=5)
        self.assertEqual(len(self.cena.inicios()), 1)
        self.assertEqual(self.cena.repasses(), [])
        self.assertTrue(vivo(vigia))
        # Still watched: its end brings the kiosk back.
        self.matar(pid)
        self.inicio(2)

    def test_navegador_preso_e_encerrado_e_recomeca(self):
        # A browser on the kiosk's profile that shows no window and ignores
        # the start handed to it: after the window grace (15 s in the short
        # build) the watchman ends it and starts afresh; such runs are
        # failures whatever their length, so the waits between them grow.
        cena = Cena(vigia=CURTO)
        self.addCleanup(cena.fim)
        preso = {"NAVEGADOR_SURDO": "1"}
        os.makedirs(unix(cena.perfil), exist_ok=True)
        cena.em_fundo(cena.edge, argumentos_quiosque(cena.perfil), extra=preso)
        self.assertTrue(cena.esperar_inicios(1))
        (antigo, _), = cena.inicios()
        cena.iniciar_vigia(extra=preso)
        momentos = []
        for n in (2, 3, 4):
            self.assertTrue(cena.esperar_inicios(n, 60), "start %d never came: %s" % (n, cena.inicios()))
            momentos.append(time.monotonic())
        # The first start was handed to the stuck browser and lost; it was
        # ended, then each start is a browser of its own, ended in its turn.
        self.assertTrue(cena.repasses())
        self.assertFalse(vivo(antigo), "the stuck browser still runs")
        self.assertFalse(vivo(cena.inicios()[2][0]), "the stuck browser still runs")
        # Each a failure, said with its wait: 2 s, then 4 s; each next start
        # came after the grace and that wait.
        falhas = [e for e in cena.eventos() if e[0] == 2001][:2]
        self.assertEqual([(e[1], e[2][0], e[2][2]) for e in falhas],
                         [(2, "a janela não apareceu", "em 2 s"), (2, "a janela não apareceu", "em 4 s")])
        intervalos = [b - a for a, b in zip(momentos, momentos[1:])]
        for intervalo, espera in zip(intervalos, (2, 4)):
            self.assertGreater(intervalo, 15 + espera - 0.5, intervalos)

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
        # windows finds it, and a start hands the page to the browser. The
        # look is a deadline: a message that wakes the watchman every 3 s
        # (any program may post one) does not put it off.
        self.cena.iniciar_vigia(extra={"NAVEGADOR_FICA": "1", "NAVEGADOR_SEM_EVENTOS": "1"})
        (pid, _), = self.cena.esperar_inicios(1)
        self.cena.esperar_aberto(pid)
        carteiro = self.cena.em_fundo(EXECUTOR, ["--postar", "Vestrano_Vigia", "3000"])
        self.addCleanup(executor, "--encerrar", str(carteiro), "executor.exe")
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
                    wine(["reg", "add", chave, "/v", nome, "/d", valor, "/f", "/reg:64"], verificar=True)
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


class VigiaSemNavegador(unittest.TestCase):
    """No browser at its path, or one that cannot start, for a while: an
    update swapping the file as the browser ends, IT reinstalling it. The
    watchman never gives up, never shows a notice (nobody on a kiosk could
    answer it) and never hands the page to the default browser (a kiosk
    there could not be guarded); it says it once a row, and opens the kiosk
    as soon as the file is back, within the wait it is in."""

    @classmethod
    def setUpClass(cls):
        cls.registro = registrar_navegador_padrao("vigia-padrao")

    @classmethod
    def tearDownClass(cls):
        esquecer_navegador_padrao()

    def test_nunca_desiste(self):
        ausente, vazio = "ausente", "vazio"
        casos = [
            # (what takes the kiosk away, what is at the browser's path, the event)
            ("começo", ausente, 3001),
            ("começo", vazio, 3002),
            ("pessoa", ausente, 3001),   # Chromium's setup renames the file as the browser ends
            ("queda", vazio, 3002),      # a new file only begun
        ]
        for como, arquivo, id in casos:
            with self.subTest(como=como, arquivo=arquivo):
                if os.path.exists(self.registro):
                    os.remove(self.registro)
                self.um_caso(como, arquivo, id)

    def um_caso(self, como, arquivo, id):
        cena = Cena()
        try:
            self.um_caso_em(cena, como, arquivo, id)
        finally:
            # A watchman that showed a notice waits for a click before it goes on.
            if caixa_aberta():
                fechar_caixa()
            cena.fim()

    def um_caso_em(self, cena, como, arquivo, id):
        def tirar():
            os.rename(unix(cena.edge), unix(cena.edge) + ".old")
            if arquivo == "vazio":
                open(unix(cena.edge), "wb").close()

        if como == "começo":
            tirar()
            vigia = cena.iniciar_vigia()
            inicios = 0
        else:
            vigia = cena.iniciar_vigia()
            self.assertTrue(cena.esperar_inicios(1))
            pid = cena.inicios()[0][0]
            cena.esperar_aberto(pid)
            tirar()
            if como == "pessoa":
                fechar_como_pessoa()
            else:
                self.assertEqual(executor("--encerrar", str(pid), "msedge.exe").returncode, 0)
            inicios = 1
        esperar(lambda: caixa_aberta() or id in [e[0] for e in cena.eventos()], 30)
        self.assertIsNone(caixa_aberta(), "a notice on the kiosk")
        erro = cena.esperar_evento(id, segundos=5)
        primeiro = time.monotonic()
        self.assertEqual(erro[1], 1)
        if id == 3001:
            self.assertEqual(erro[2][:2], [MODO, ENDERECO])
        else:
            self.assertEqual(erro[2][0], cena.edge)
            self.assertTrue(erro[2][1], "no error text")
        # Its last text is the wait before the next try, w; the back-off
        # doubles it, so the next tries come at w, 3w and 7w. A missing
        # browser is looked for each second of a wait: the file stays away
        # past the try at 3w, and once back the kiosk opens long before the
        # one at 7w. A file that is there but cannot start is only tried:
        # it is put right after the try at w, and the kiosk opens at 3w.
        w = int(re.search(r"\d+", erro[2][-1]).group())
        fora, prazo = (3 * w + 1, 4) if id == 3001 else (w + 1, 2 * w + 2)
        self.assertIsNone(esperar(caixa_aberta, fora - (time.monotonic() - primeiro)), "a notice on the kiosk")
        os.replace(unix(cena.edge) + ".old", unix(cena.edge))
        devolvido = time.monotonic()
        self.assertTrue(cena.esperar_inicios(inicios + 1, 30), "the kiosk never came back")
        self.assertLess(time.monotonic() - devolvido, prazo, "the kiosk waited past its back-off step")
        self.assertTrue(vivo(vigia))
        self.assertEqual([e[0] for e in cena.eventos()].count(id), 1, cena.eventos())
        self.assertIsNone(caixa_aberta(), "a notice on the kiosk")
        self.assertFalse(os.path.exists(self.registro), "the page went to the default browser")
        self.assertTrue(esperar(janela_do_quiosque, 20), "no kiosk window")


class VigiaTela(unittest.TestCase):
    """The screen kept on while the kiosk is up, seen in Wine's relay trace
    of the power calls (the registry value RelayInclude limits it to them).
    Wine 8 only stubs PowerCreateRequest: it fails, so PowerSetRequest and
    PowerClearRequest are never reached here, and the watchman says the same
    with SetThreadExecutionState instead. On Windows the request itself is
    taken; the hosted job reads it back with powercfg /requests."""

    CHAMADAS = ["PowerCreateRequest", "PowerSetRequest", "PowerClearRequest", "SetThreadExecutionState"]
    DEPURACAO = r"HKCU\Software\Wine\Debug"
    CHAVE = r"HKLM\Software\Vestrano\Autoatendimento"

    @classmethod
    def setUpClass(cls):
        subprocess.run(["wine", "reg", "add", cls.DEPURACAO, "/v", "RelayInclude", "/d",
                        ";".join("kernel32." + c for c in cls.CHAMADAS), "/f"], capture_output=True, check=True)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wine", "reg", "delete", cls.DEPURACAO, "/v", "RelayInclude", "/f"], capture_output=True)
        subprocess.run(["wine", "reg", "delete", cls.CHAVE, "/f", "/reg:64"], capture_output=True)

    @staticmethod
    def pedidos(cena, vigia):
        """The watchman's trace as a list: "aberto" (1001), "fechado" (its
        kiosk gone: 2001, 1003), "ligada" (the screen asked to stay on),
        "livre" (that given up), in order. Asked means a request set when
        one could be made, else the thread's execution state."""
        invalido = 0xFFFFFFFFFFFFFFFF
        achados, pedido = [], None
        for pid, o, d in cena.rastro():
            if pid != vigia:
                continue
            if o == "evento" and d[0] in (1001, 2001, 1003):
                achados.append("aberto" if d[0] == 1001 else "fechado")
            elif o == "PowerCreateRequest":
                pedido = d[1]
            elif o in ("PowerSetRequest", "PowerClearRequest") and pedido not in (None, invalido):
                estado = "ligada" if o == "PowerSetRequest" else "livre"
                if int(d[0][1], 16) == 0:  # PowerRequestDisplayRequired; the system's comes with it
                    achados.append(estado)
            elif o == "SetThreadExecutionState" and pedido == invalido:
                # ES_CONTINUOUS with ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED, or alone.
                achados.append("ligada" if int(d[0][0], 16) & 3 == 3 else "livre")
        return achados

    def test_tela_ligada_enquanto_o_quiosque_esta_aberto(self):
        casos = [
            # (the package key's Tela, None: no package; whether the screen is kept on)
            (None, True),
            ("1", True),
            ("0", False),
        ]
        for tela, ligada in casos:
            with self.subTest(tela=tela), Cena() as cena:
                subprocess.run(["wine", "reg", "delete", self.CHAVE, "/f", "/reg:64"], capture_output=True)
                if tela is not None:
                    for nome, valor in (("Edicao", MODO), ("Tela", tela)):
                        wine(["reg", "add", self.CHAVE, "/v", nome, "/d", valor, "/f", "/reg:64"], verificar=True)
                vigia = cena.iniciar_vigia(rastro=",+relay")
                self.assertTrue(cena.esperar_inicios(1))
                pid = cena.inicios()[0][0]
                self.assertTrue(esperar(lambda: vigiado(pid), 30))
                cena.esperar_evento(1001)  # its window seen: the kiosk is up
                # Killed, then back after the back-off: up, down, up; then stopped.
                executor("--encerrar", str(pid), "msedge.exe")
                self.assertTrue(cena.esperar_inicios(2))
                cena.esperar_evento(1001, 2)
                self.assertTrue(cena.parar_vigia())
                ordem = self.pedidos(cena, vigia)
                if not ligada:
                    self.assertEqual([e for e in ordem if e not in ("aberto", "fechado")], [], ordem)
                    nomes = {o for p, o, _ in cena.rastro() if p == vigia}
                    self.assertFalse(nomes & set(self.CHAMADAS), "a power call with Tela=0: %s" % nomes)
                    continue
                self.assertEqual([e for e in ordem if e in ("ligada", "livre")], ["ligada", "livre"] * 2, ordem)
                # Given up while the kiosk was down, and at "parar".
                abertos = [i for i, e in enumerate(ordem) if e == "aberto"]
                livres = [i for i, e in enumerate(ordem) if e == "livre"]
                self.assertEqual(len(abertos), 2, ordem)
                self.assertTrue(abertos[0] < livres[0] < abertos[1] < livres[1], ordem)
                # Given up as soon as the kiosk fell, before its fall is
                # recorded: not at the next look, up to 10 s later.
                self.assertLess(livres[0], ordem.index("fechado"), ordem)


if __name__ == "__main__":
    unittest.main(verbosity=2)
