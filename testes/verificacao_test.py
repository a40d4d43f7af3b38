#!/usr/bin/python3
"""The pilot-PC check (Vestrano-Verificacao.exe) under Wine, against the
totem package as scripts/release makes it, installed by Wine's msiexec, with
the Chromium-like stand-in (navegador_falso.exe) at Edge's path.

Wine differs from Windows in two places that matter here: its msiexec puts
a per-machine package's shortcuts in the user's own folders; each test moves
them to the all-users folders, where Windows puts them and the check reads.
And Wine 8 starts every process with a full administrator's token
(TokenElevationTypeFull, high integrity), whatever the prefix's EnableLUA,
"runas" or a manifest asks: the check always runs elevated here, as from an
elevated prompt on Windows, so every report carries the elevation warning.
The report of an unelevated check (no warning) is shown by the unit tests
only.

Wine keeps no event log: ReportEventW stores nothing, OpenEventLogW hands
back a handle that reads nothing, GetNumberOfEventLogRecords says 0 and
ReadEventLogW ends at once with ERROR_HANDLE_EOF. The check reads that as an
empty Application log (which no Windows in use has) and says it read
nothing, rather than counting none of the watchman's events: here that line
is asserted as it is; the counting and the error's text are shown by the
unit tests only.

Needs WINEPREFIX and DISPLAY, as scripts/test sets them, and VESTRANO_BIN and
VESTRANO_DOMINIO.
"""
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

import pefile

from instalacao import BIN, desinstalar_tudo, executor, msiexec, pastas_de_atalhos
from prefixo import esperar, inicios, unix

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOMINIO = os.environ["VESTRANO_DOMINIO"]
PASTA = r"C:\Program Files\Vestrano"
EDGE = r"C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe"
ATALHO = "Vestrano Autoatendimento.lnk"
REGISTROS = r"C:\verificacao-registros"
CABECALHO = "Vestrano Autoatendimento: verificação deste computador"
# The warning's line, with and without --abrir (see above: under Wine, always).
AVISO = ("AVISO  elevação: esta verificação roda elevada (como administrador); rode-a de novo como o usuário do "
         "totem, num prompt sem elevação: elevada, ela confere o navegador e o perfil de quem a elevou")
# The watchman's event source, which the package registers.
FONTE = r"HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\Vestrano Autoatendimento"
LINHA_FONTE = 'fonte de eventos "Vestrano Autoatendimento": '
# The record's line under Wine, whose Application log reads as empty.
LINHA_REGISTRO = ("info   vigia nas últimas 24 h: nada lido: o log Application está vazio, sem evento de programa "
                  "algum (um Windows em uso sempre tem algum: este sistema não guarda o log, ou ele acabou de ser "
                  "limpo)")
AVISO_ABRIR = AVISO + ", e o que ela abre (o quiosque, e o vigia quando instalado) fica nesse perfil, rodando elevado"


def reg(*argumentos):
    """Wine's reg.exe on the registry's 64-bit view, where the package
    writes; its status."""
    return subprocess.run(["wine", "reg", *argumentos, "/reg:64"], capture_output=True).returncode


# What only Windows closes on a public kiosk, set as store IT sets it: the
# Ctrl+Alt+Del options as the kiosk's user's policies, the edge swipe as the
# PC's, and the automatic sign-in of that user.
POLITICAS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Policies"
AJUSTES_DO_WINDOWS = [
    (POLITICAS + r"\System", "DisableLockWorkstation", "REG_DWORD", "1"),
    (POLITICAS + r"\Explorer", "NoLogoff", "REG_DWORD", "1"),
    (POLITICAS + r"\System", "DisableChangePassword", "REG_DWORD", "1"),
    (r"HKLM\Software\Policies\Microsoft\Windows\EdgeUI", "AllowEdgeSwipe", "REG_DWORD", "0"),
    (r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Winlogon", "AutoAdminLogon", "REG_SZ", "1"),
]
WINLOGON = AJUSTES_DO_WINDOWS[-1][0]


def usuario_do_wine():
    return subprocess.run(["wine", "cmd", "/c", "echo %USERNAME%"], capture_output=True, text=True).stdout.strip()


class Verificacao(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.obra = tempfile.mkdtemp(prefix="vestrano-verificacao.")
        cls.release = os.path.join(cls.obra, "release")
        r = subprocess.run([os.path.join(RAIZ, "scripts", "release"), "--edicoes", "totem", "--saida", cls.release],
                           capture_output=True)
        if r.returncode != 0:
            raise AssertionError("scripts/release failed:\n" + r.stderr.decode())
        cls.msi = r"C:\pacotes-verificacao\Vestrano-Autoatendimento-totem-1.0.0.msi"
        os.makedirs(os.path.dirname(unix(cls.msi)), exist_ok=True)
        shutil.copy(os.path.join(cls.release, "Vestrano-Autoatendimento-totem-1.0.0.msi"), unix(cls.msi))
        os.makedirs(os.path.dirname(unix(EDGE)), exist_ok=True)
        shutil.copy(os.path.join(BIN, "navegador_falso.exe"), unix(EDGE))
        cls.pastas = pastas_de_atalhos()

    @classmethod
    def tearDownClass(cls):
        cls.desinstalar()
        shutil.rmtree(os.path.dirname(os.path.dirname(unix(EDGE))), ignore_errors=True)
        shutil.rmtree(os.path.dirname(unix(cls.msi)), ignore_errors=True)
        shutil.rmtree(cls.obra, ignore_errors=True)

    def setUp(self):
        self.ajustar_windows()
        self.desinstalar()
        shutil.rmtree(unix(REGISTROS), ignore_errors=True)
        os.makedirs(unix(REGISTROS))
        self.addCleanup(self.encerrar)

    @classmethod
    def desinstalar(cls):
        """No Vestrano left, as the suite found the prefix: the next suite in
        it (the packages') counts the shortcuts."""
        desinstalar_tudo()
        reg("delete", FONTE, "/f")
        # Wine's msiexec leaves, at uninstall, a file whose version block
        # changed after the install (the wrong-version case makes one), and
        # no uninstall removes a shortcut put there by hand: those that
        # instalar moved, the stop shortcut among them, and the cases' copies.
        shutil.rmtree(unix(PASTA), ignore_errors=True)
        for comum in cls.pastas[:2]:
            for lnk in glob.glob(os.path.join(unix(comum), "*Vestrano Autoatendimento.lnk")):
                os.remove(lnk)

    def instalar(self, propriedades):
        self.assertEqual(msiexec("/i %s /qn %s" % (self.msi, propriedades)), 0)
        # Where Windows puts a per-machine package's shortcuts.
        for comum, do_usuario in zip(self.pastas[:2], self.pastas[2:]):
            os.makedirs(unix(comum), exist_ok=True)
            for lnk in glob.glob(os.path.join(unix(do_usuario), "*Vestrano Autoatendimento.lnk")):
                shutil.move(lnk, os.path.join(unix(comum), os.path.basename(lnk)))

    def ajustar_windows(self):
        for chave, nome, tipo, valor in AJUSTES_DO_WINDOWS:
            self.assertEqual(reg("add", chave, "/v", nome, "/t", tipo, "/d", valor, "/f"), 0)
        self.assertEqual(reg("add", WINLOGON, "/v", "DefaultUserName", "/d", usuario_do_wine(), "/f"), 0)

    def tirar_bloqueio(self):
        self.assertEqual(reg("delete", POLITICAS + r"\System", "/v", "DisableLockWorkstation", "/f"), 0)

    def gesto_da_borda_ligado(self):
        self.assertEqual(reg("add", AJUSTES_DO_WINDOWS[3][0], "/v", "AllowEdgeSwipe", "/t", "REG_DWORD", "/d", "1", "/f"), 0)

    def entrada_para_outro_usuario(self):
        self.assertEqual(reg("add", WINLOGON, "/v", "DefaultUserName", "/d", "administrador", "/f"), 0)

    def registrar_fonte(self, arquivo, tipos=7):
        self.assertEqual(reg("add", FONTE, "/v", "EventMessageFile", "/t", "REG_EXPAND_SZ", "/d", arquivo, "/f"), 0)
        self.assertEqual(reg("add", FONTE, "/v", "TypesSupported", "/t", "REG_DWORD", "/d", str(tipos), "/f"), 0)

    def verificar(self, *argumentos, **ambiente):
        """Runs the released check: its status and report lines. The report
        goes to a file: the kiosk that it leaves would hold a pipe open. A
        report's elevation warning, right after its heading, is checked here
        and left out of the lines returned (its count stays in the last)."""
        relatorio = os.path.join(self.obra, "relatorio.txt")
        with open(relatorio, "wb") as saida:
            r = subprocess.run(["wine", os.path.join(self.release, "Vestrano-Verificacao.exe"), *argumentos],
                               stdout=saida, stderr=subprocess.DEVNULL, timeout=300,
                               env=dict(os.environ, GRAVADOR_PASTA=REGISTROS, **ambiente))
        with open(relatorio, encoding="utf-8") as f:
            linhas = f.read().splitlines()
        if linhas[:1] == [CABECALHO]:
            self.assertEqual(linhas[1:2], [AVISO_ABRIR if "--abrir" in argumentos else AVISO], "\n".join(linhas))
            del linhas[1]
        return r.returncode, linhas

    def navegadores(self):
        """The stand-in's starts: (pid, arguments)."""
        return inicios(unix(REGISTROS))

    def encerrar(self):
        executor("--linha", '"%s\\Vestrano-Vigia.exe" parar' % PASTA)
        self.assertTrue(esperar(lambda: executor("--vigia", "totem").returncode == 1, 30), "the watchman did not stop")
        for pid, _ in self.navegadores():
            executor("--encerrar", str(pid), "msedge.exe")

    def atalho_comum(self, qual):
        return unix(self.pastas[qual] + "\\" + ATALHO)

    def assertTudoOk(self, status, linhas):
        # The warning does not change the status, nor does the record's
        # line, which is reported, not judged: the last before the result.
        self.assertEqual(status, 0, "\n".join(linhas))
        self.assertEqual(linhas[-1], "resultado: tudo certo, com 1 aviso")
        self.assertEqual(linhas[-2], LINHA_REGISTRO)
        for linha in linhas[1:-2]:
            self.assertTrue(linha.startswith("ok     "), linha)
        # Registered by the package, for the installed watchman (its file's path).
        self.assertIn("ok     " + LINHA_FONTE + "registrada, textos em " + PASTA + r"\Vestrano-Vigia.exe", linhas)

    def test_pc_saudavel_com_vigia(self):
        self.instalar('ARGUMENTOS="totem loja-12"')
        status, linhas = self.verificar("--abrir")
        self.assertTudoOk(status, linhas)
        texto = "\n".join(linhas)
        for esperado in [
            "pacote: Vestrano Autoatendimento (totem) 1.0.0, edição totem",
            "programa %s\\Vestrano-Autoatendimento.exe: versão 1.0.0.0" % PASTA,
            "programa %s\\Vestrano-Vigia.exe: versão 1.0.0.0" % PASTA,
            'ATALHO): "%s\\Vestrano-Vigia.exe" totem loja-12' % PASTA,
            # What only Windows closes, each where store IT sets it.
            "Windows: Bloquear no Ctrl+Alt+Del (DisableLockWorkstation): fechado, pela política do usuário",
            "Windows: Sair no Ctrl+Alt+Del (NoLogoff): fechado, pela política do usuário",
            "Windows: Alterar senha no Ctrl+Alt+Del (DisableChangePassword): fechado, pela política do usuário",
            "Windows: o gesto da borda da tela (AllowEdgeSwipe): fechado, pela política do computador",
            "Windows: logon automático (AutoAdminLogon): o Windows entra sozinho como ",
            # No shortcut stops the kiosk from the Start menu.
            "Parar o Vestrano Autoatendimento.lnk): nenhum: o quiosque não se para pelo menu Iniciar",
            "página: https://loja-12.%s/totem, em quiosque" % DOMINIO,
            "navegador: " + EDGE,
            "tela: a janela cobre a tela",
            "vigia: o quiosque fechado voltou em",
        ]:
            self.assertIn(esperado.replace("ATALHO", ATALHO), texto)
        self.assertEqual(texto.count('%s): "%s\\Vestrano-Vigia.exe" totem loja-12' % (ATALHO, PASTA)), 2)
        # The kiosk really came from the Startup shortcut, through the
        # watchman: two starts with the kiosk's arguments, and the one that
        # the check saw come back stays (Wine reuses process ids: the
        # report, not the larger id, says which is the second).
        inicios = self.navegadores()
        self.assertEqual(len(inicios), 2, inicios)
        for _, argumentos in inicios:
            self.assertEqual(argumentos[-2:], ["--kiosk", "https://loja-12.%s/totem" % DOMINIO])
        voltou = int(next(l for l in linhas if "voltou em" in l).rsplit(" ", 1)[1])
        primeiro = next(l for l in linhas if l.startswith("ok     quiosque: aberto"))
        self.assertIn(voltou, [pid for pid, _ in inicios])
        self.assertNotIn("processo %d " % voltou, primeiro)
        self.assertEqual(executor("--vivo", str(voltou)).returncode, 0, "the check must leave the kiosk running")
        self.assertEqual(executor("--vigia", "totem").returncode, 0, "and the watchman")

    def test_pc_saudavel_sem_vigia_em_janela(self):
        # The launcher alone, and an app window: maximised, it covers the work area.
        self.instalar('VIGIA=0 ARGUMENTOS="painel janela"')
        status, linhas = self.verificar("--abrir")
        self.assertTudoOk(status, linhas)
        texto = "\n".join(linhas)
        self.assertIn('%s): "%s\\Vestrano-Autoatendimento.exe" painel janela' % (ATALHO, PASTA), texto)
        self.assertIn("Parar o Vestrano Autoatendimento.lnk): nenhum", texto)
        self.assertIn("página: https://%s/painel, em janela maximizada" % DOMINIO, texto)
        self.assertIn("tela: a janela cobre a área de trabalho", texto)
        self.assertIn("vigia: instalado sem vigia (VIGIA=0)", texto)
        (_, argumentos), = self.navegadores()
        self.assertEqual(argumentos[-2:], ["--app=https://%s/painel" % DOMINIO, "--start-maximized"])

    def test_sem_atalho_de_inicializar_por_escolha(self):
        # AO_ENTRAR=0: no Startup shortcut is right, and the kiosk is opened
        # from the Start menu's.
        self.instalar('AO_ENTRAR=0 ARGUMENTOS="totem loja-12"')
        self.assertFalse(os.path.exists(self.atalho_comum(1)))
        status, linhas = self.verificar("--abrir")
        self.assertTudoOk(status, linhas)
        texto = "\n".join(linhas)
        self.assertIn("atalho de Inicializar (%s\\%s): nenhum, como pedido (AO_ENTRAR=0)" % (self.pastas[1], ATALHO),
                      texto)
        self.assertIn("vigia: o quiosque fechado voltou em", texto)
        for _, argumentos in self.navegadores():
            self.assertEqual(argumentos[-2:], ["--kiosk", "https://loja-12.%s/totem" % DOMINIO])

    def copiar_atalho_para_inicializar(self):
        shutil.copy(self.atalho_comum(0), self.atalho_comum(1))

    def remover_atalho_de_inicializar(self):
        os.remove(self.atalho_comum(1))

    def atalho_de_inicializar_para_o_lancador(self):
        """The Startup shortcut starts the launcher, as VIGIA=0 makes it,
        though the package installed says the watchman: as a shortcut
        changed by hand, or left by an earlier install, would."""
        lancador = os.path.join(self.obra, "lancador.lnk")
        self.desinstalar()
        self.instalar('VIGIA=0 ARGUMENTOS="totem loja-12"')
        shutil.copy(self.atalho_comum(1), lancador)
        self.desinstalar()
        self.instalar('ARGUMENTOS="totem loja-12"')
        shutil.copy(lancador, self.atalho_comum(1))

    def remover_fonte(self):
        self.assertEqual(reg("delete", FONTE, "/f"), 0)

    def fonte_para_o_lancador(self):
        self.registrar_fonte(r"%ProgramFiles%\Vestrano\Vestrano-Autoatendimento.exe")

    def fonte_sem_avisos(self):
        self.registrar_fonte(r"%ProgramFiles%\Vestrano\Vestrano-Vigia.exe", tipos=5)

    def mudar_versao_do_lancador(self):
        """The installed launcher's version block says 1.0.1.0."""
        caminho = unix(PASTA + r"\Vestrano-Autoatendimento.exe")
        pe = pefile.PE(caminho)
        pe.VS_FIXEDFILEINFO[0].FileVersionLS = 1 << 16
        dados = pe.write()
        pe.close()
        with open(caminho, "wb") as f:
            f.write(dados)

    def test_falhas(self):
        inicializar = self.pastas[1] + "\\" + ATALHO
        # Each case: the properties to install with (None: nothing
        # installed), how the PC is then spoilt, the check's arguments and
        # environment, and its FALHA lines in order, each by parts of it.
        casos = [
            ("Startup shortcut missing", 'ARGUMENTOS="totem loja-12"', self.remover_atalho_de_inicializar, (), {},
             [["atalho de Inicializar (%s): ausente" % inicializar]]),
            ("Startup shortcut though AO_ENTRAR=0", "AO_ENTRAR=0", self.copiar_atalho_para_inicializar, (), {},
             [["atalho de Inicializar (%s): \"%s\\Vestrano-Vigia.exe\"" % (inicializar, PASTA),
               "não devia existir: o pacote foi instalado com AO_ENTRAR=0"]]),
            ("wrong version", "", self.mudar_versao_do_lancador, (), {},
             [["programa %s\\Vestrano-Autoatendimento.exe: versão 1.0.1.0" % PASTA,
               "o pacote instalado é a versão 1.0.0"]]),
            # The browser starts once; every later start ends at once.
            ("kiosk that does not come back", "", None, ("--abrir",),
             {"NAVEGADOR_SO_UMA_VEZ": REGISTROS + r"\uma-vez"},
             [["vigia: o quiosque fechado não voltou em 60,0 s"]]),
            # The kiosk's window is 400x300: it shows, but leaves the desktop
            # around it (the check gives it 10 s to grow first).
            ("kiosk window that does not cover the screen", 'ARGUMENTOS="totem loja-12"', None, ("--abrir",),
             {"NAVEGADOR_JANELA_PEQUENA": "1"},
             [["tela: a janela (400x300 em ", ") não cobre a tela ("]]),
            # The kiosk opens, from the launcher, and nothing guards it: the
            # shortcut is wrong, and so is what it leaves running.
            ("Startup shortcut that starts no watchman", None, self.atalho_de_inicializar_para_o_lancador,
             ("--abrir",), {},
             [["atalho de Inicializar (%s): \"%s\\Vestrano-Autoatendimento.exe\" totem loja-12" % (inicializar, PASTA),
               "devia abrir \"%s\\Vestrano-Vigia.exe\"" % PASTA],
              ["vigia: o atalho de Inicializar não deixou o vigia rodando"]]),
            ("no package", None, None, (), {}, [["pacote: nenhum Vestrano Autoatendimento instalado"]]),
            # The event source: gone, naming the launcher, without warnings.
            ("event source missing", "", self.remover_fonte, (), {},
             [[LINHA_FONTE + "não registrada (sem a chave " + FONTE + "); o Visualizador de Eventos não mostra os "
               "textos do vigia"]]),
            ("event source naming another file", "", self.fonte_para_o_lancador, (), {},
             [[LINHA_FONTE + "EventMessageFile indica %s\\Vestrano-Autoatendimento.exe "
               "(%%ProgramFiles%%\\Vestrano\\Vestrano-Autoatendimento.exe); devia indicar %s\\Vestrano-Vigia.exe"
               % (PASTA, PASTA)]]),
            # What only Windows closes.
            ("Ctrl+Alt+Del's Lock open", "", self.tirar_bloqueio, (), {},
             [["Windows: Bloquear no Ctrl+Alt+Del (DisableLockWorkstation): aberto a qualquer cliente",
               "Ctrl+Alt+Del Options > Remove Lock Computer = Enabled"]]),
            ("the edge swipe allowed", "", self.gesto_da_borda_ligado, (), {},
             [["Windows: o gesto da borda da tela (AllowEdgeSwipe): aberto a qualquer cliente",
               "Windows Components > Edge UI > Allow edge swipe = Disabled"]]),
            ("the automatic sign-in of another user", "", self.entrada_para_outro_usuario, (), {},
             [["Windows: logon automático (AutoAdminLogon): para outro usuário (administrador)",
               "um totem reiniciado para na tela de entrada"]]),
            ("event source without warnings", "", self.fonte_sem_avisos, (), {},
             [[LINHA_FONTE + "textos em %s\\Vestrano-Vigia.exe" % PASTA,
               "mas TypesSupported é 5 (devia ser 7: erro, aviso e informação)"]]),
        ]
        for nome, propriedades, estragar, argumentos, ambiente, esperadas in casos:
            with self.subTest(nome):
                self.encerrar()
                self.ajustar_windows()
                self.desinstalar()
                if propriedades is not None:
                    self.instalar(propriedades)
                if estragar:
                    estragar()
                status, linhas = self.verificar(*argumentos, **ambiente)
                self.assertEqual(status, 1, "\n".join(linhas))
                falhas = [l for l in linhas if l.startswith("FALHA  ")]
                self.assertEqual(len(falhas), len(esperadas), linhas)
                for falha, partes in zip(falhas, esperadas):
                    for parte in partes:
                        self.assertIn(parte, falha)
                self.assertEqual(linhas[-1], "resultado: %d %s e 1 aviso"
                                 % (len(esperadas), "falha" if len(esperadas) == 1 else "falhas"))
                # Whatever failed, the record is reported once the package is found.
                if propriedades is not None or estragar:
                    self.assertEqual(linhas[-2], LINHA_REGISTRO)

    def test_sem_navegador_nada_e_aberto(self):
        # The launcher would show its notice and wait for a click: the check opens nothing.
        self.instalar('ARGUMENTOS="totem loja-12"')
        escondido = unix(EDGE) + ".fora"
        os.rename(unix(EDGE), escondido)
        self.addCleanup(os.rename, escondido, unix(EDGE))
        status, linhas = self.verificar("--abrir")
        self.assertEqual(status, 1, "\n".join(linhas))
        falhas = [l for l in linhas if l.startswith("FALHA  ")]
        self.assertEqual(falhas, ["FALHA  navegador: nenhum Microsoft Edge ou Google Chrome onde o Vestrano os procura",
                                  "FALHA  quiosque: sem navegador, nada a abrir"])
        self.assertEqual(linhas[-1], "resultado: 2 falhas e 1 aviso")
        self.assertEqual(executor("--vigia", "totem").returncode, 1, "nothing may have been started")

    def test_opcao_desconhecida(self):
        status, linhas = self.verificar("--abrir", "--sim")
        self.assertEqual(status, 2)
        self.assertTrue(linhas[0].startswith("uso: Vestrano-Verificacao.exe [--abrir]"), linhas)

    def test_release_deixa_a_verificacao_fora_dos_pacotes(self):
        self.assertTrue(os.path.isfile(os.path.join(self.release, "Vestrano-Verificacao.exe")))
        msi = os.path.join(self.release, "Vestrano-Autoatendimento-totem-1.0.0.msi")
        saida = subprocess.run(["msiinfo", "export", msi, "File"], capture_output=True, check=True).stdout.decode()
        self.assertNotIn("Verificacao", saida)
        self.assertIn("Vestrano-Vigia.exe", saida)


if __name__ == "__main__":
    unittest.main(verbosity=2)
