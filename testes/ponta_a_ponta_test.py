#!/usr/bin/python3
"""The built launcher, end to end, under Wine.

A recording stand-in (gravador.exe) is put where the browsers and rundll32
would be; executor.exe starts the launcher with an environment set from the
Windows side. Notices are read from the real message box under Xvfb, shot to
VESTRANO_CAPTURAS and closed with xdotool.

Needs WINEPREFIX (a throwaway prefix) and DISPLAY, as scripts/test sets them,
and VESTRANO_EXE, VESTRANO_BIN, VESTRANO_CAPTURAS, VESTRANO_MODO, VESTRANO_DOMINIO.
"""
import glob
import json
import ntpath
import os
import shutil
import subprocess
import time
import unittest

from prefixo import (caixa_aberta, esperar, esquecer_navegador_padrao, fechar_caixa, inicios, ler_registro,
                     registrar_navegador_padrao, unix)

EXE = os.environ["VESTRANO_EXE"]
BIN = os.environ["VESTRANO_BIN"]
CAPTURAS = os.environ["VESTRANO_CAPTURAS"]
MODO = os.environ["VESTRANO_MODO"]
DOMINIO = os.environ["VESTRANO_DOMINIO"]
OUTRA_EXE = os.environ["VESTRANO_OUTRA_EXE"]  # the same launcher, built as the other edition
OUTRA_MODO = os.environ["VESTRANO_OUTRA_MODO"]

EDGE = r"Microsoft\Edge\Application\msedge.exe"
CHROME = r"Google\Chrome\Application\chrome.exe"
SISTEMA = r"C:\windows\system32"
EDICAO = MODO in ("totem", "balanca")
INICIAL = "https://%s/app" % DOMINIO + ("?modo=" + MODO if EDICAO else "")
PERFIL = "navegador-" + MODO if MODO else "navegador"
SEM_NAVEGADOR = ("Não achei o Microsoft Edge nem o Google Chrome neste computador.\n\n"
                 "O Vestrano vai abrir no navegador padrão. Para usar a balança, instale o Google Chrome ou o Edge.")


def argumentos_navegador(perfil, endereco, quiosque):
    fixos = ["--user-data-dir=" + perfil, "--no-first-run", "--no-default-browser-check",
             "--disable-features=Translate", "--autoplay-policy=no-user-gesture-required"]
    return fixos + (["--kiosk", endereco] if quiosque else ["--app=" + endereco, "--start-maximized"])


class Cena:
    """A folder of its own under C:\\vt for one case: the launcher, the three
    base folders, a current folder and the records."""
    contador = 0

    def __init__(self, lancador=EXE):
        Cena.contador += 1
        self.raiz = r"C:\vt\cena %d" % Cena.contador  # a space in every path
        self.lancador = self.raiz + r"\lancador\Vestrano-Autoatendimento.exe"
        self.atual = self.raiz + r"\atual"
        self.registros = self.raiz + r"\registros"
        self.ambiente = {
            "ProgramFiles": self.raiz + r"\pf",
            "ProgramFiles(x86)": self.raiz + r"\pf86",
            "LOCALAPPDATA": self.raiz + r"\Ana Maria\AppData\Local",
        }
        shutil.rmtree(unix(self.raiz), ignore_errors=True)
        for pasta in (self.atual, self.registros, *self.ambiente.values()):
            os.makedirs(unix(pasta), exist_ok=True)
        self.instalar(self.lancador, lancador)

    def instalar(self, caminho, origem=None):
        os.makedirs(os.path.dirname(unix(caminho)), exist_ok=True)
        shutil.copyfile(origem or os.path.join(BIN, "gravador.exe"), unix(caminho))

    def iniciar(self, argumentos):
        comando = ["wine", os.path.join(BIN, "executor.exe"), "--cwd", self.atual,
                   "--set", "GRAVADOR_PASTA=" + self.registros, "--set", "GRAVADOR_ESPERAR=1"]
        ambiente = dict(self.ambiente)
        # Wine gives a 64-bit process ProgramFiles from ProgramW6432.
        ambiente["ProgramW6432"] = ambiente["ProgramFiles"]
        for nome, valor in ambiente.items():
            comando += ["--unset", nome] if valor is None else ["--set", "%s=%s" % (nome, valor)]
        return subprocess.Popen(comando + ["--", self.lancador] + argumentos,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def registros_feitos(self):
        return sorted(glob.glob(os.path.join(unix(self.registros), "*.bin")))

    def launcher_terminou(self, registro):
        """What the stand-in saw: whether the program that started it ended within its bound."""
        pai = esperar(lambda: os.path.exists(registro + ".pai") and registro + ".pai", 30)
        with open(pai, "rb") as f:
            return f.read().decode("utf-16-le") == "terminou"

    def liberar(self):
        open(os.path.join(unix(self.registros), "liberar"), "w").close()


class ComNavegador(unittest.TestCase):
    """The launcher finds the stand-in browser, starts it and ends at once."""

    def lancar(self, cena, argumentos, esperado, perfil, endereco, quiosque):
        executor = cena.iniciar(argumentos)
        status = executor.wait(timeout=90)
        # The launcher has ended; the browser waits for "liberar", so it runs on.
        self.assertEqual(status, 0)
        registros = esperar(cena.registros_feitos)
        self.assertEqual(len(registros), 1, registros)
        self.assertFalse(os.path.exists(registros[0] + ".fim"), "the browser ended before the launcher")
        self.assertTrue(cena.launcher_terminou(registros[0]), "the launcher waited for the browser")
        programa, recebidos = ler_registro(registros[0])
        cena.liberar()
        self.assertEqual(programa.lower(), esperado.lower())
        self.assertEqual(recebidos, argumentos_navegador(perfil, endereco, quiosque))
        perfil_absoluto = perfil if perfil[1:2] == ":" else cena.atual + "\\" + perfil
        self.assertTrue(os.path.isdir(unix(perfil_absoluto)), perfil_absoluto)
        self.assertTrue(esperar(lambda: os.path.exists(registros[0] + ".fim")))

    def caso(self, argumentos=(), instalar=(EDGE,), base="ProgramFiles(x86)", endereco=INICIAL, quiosque=EDICAO,
             ambiente=None, pastas=()):
        cena = Cena()
        cena.ambiente.update(ambiente or {})
        for b, relativo in pastas:
            os.makedirs(unix(cena.ambiente[b] + "\\" + relativo))
        for item in instalar:
            b, relativo = item if isinstance(item, tuple) else (base, item)
            cena.instalar((cena.ambiente[b] or cena.atual) + "\\" + relativo)
        esperado = cena.ambiente[base] + "\\" + (instalar[0] if isinstance(instalar[0], str) else instalar[0][1])
        local = cena.ambiente["LOCALAPPDATA"]
        perfil = (local + "\\" if local else "") + "Vestrano\\" + PERFIL
        self.lancar(cena, list(argumentos), esperado, perfil, endereco, quiosque)
        return cena

    def test_sem_argumentos(self):
        self.caso()

    def test_janela(self):
        self.caso(["janela"], quiosque=False)

    def test_rotulo(self):
        self.caso(["--TOTEM", "Loja-1"], endereco="https://loja-1.%s/totem" % DOMINIO, quiosque=True)

    def test_url_aceita(self):
        endereco = "https://loja.%s/Caminho?x=1&y=\"2\"" % DOMINIO
        self.caso(["url", endereco], endereco=endereco)

    def test_url_recusada(self):
        for url in ("https://evil.test/", "https://evil.test\\.%s/" % DOMINIO, "http://%s/" % DOMINIO):
            with self.subTest(url=url):
                self.caso(["url", url])

    def test_edge_antes_do_chrome(self):
        self.caso(instalar=[("LOCALAPPDATA", EDGE), ("ProgramFiles", CHROME)], base="LOCALAPPDATA")

    def test_edge_x86_antes_do_64(self):
        self.caso(instalar=[("ProgramFiles(x86)", EDGE), ("ProgramFiles", EDGE)], base="ProgramFiles(x86)")

    def test_chrome_64_antes_do_x86(self):
        self.caso(instalar=[("ProgramFiles", CHROME), ("ProgramFiles(x86)", CHROME)], base="ProgramFiles")

    def test_pasta_chamada_msedge_exe(self):
        self.caso(instalar=[("ProgramFiles", EDGE)], base="ProgramFiles", pastas=[("ProgramFiles(x86)", EDGE)])

    def test_sem_program_files_x86(self):
        # Edge where the variable would point and in the current folder: neither is looked at.
        self.caso(instalar=[("ProgramFiles", CHROME), ("ProgramFiles(x86)", EDGE)], base="ProgramFiles",
                  ambiente={"ProgramFiles(x86)": None})

    def test_sem_localappdata(self):
        self.caso(ambiente={"LOCALAPPDATA": None})

    def test_perfil_com_espaco(self):
        self.caso(ambiente={"LOCALAPPDATA": r"C:\vt\Usuário Com Espaço\AppData\Local"})


# What the kiosk's profile must say, by file: nothing a customer types kept
# or offered, and no way out of the service. Spelled out here, not read from
# the code, so that a value dropped there shows.
BLOQUEADOS = ["*", "chrome://*", "edge://*", "file://*", "view-source:*", "devtools://*"]
PUBLICAS = {
    "Default\\Preferences": {
        ("autofill", "profile_enabled"): False, ("autofill", "credit_card_enabled"): False,
        ("credentials_enable_service",): False, ("profile", "password_manager_enabled"): False,
        ("translate", "enabled"): False, ("history", "saving_disabled"): True,
        ("policy", "url_blocklist"): BLOQUEADOS, ("policy", "url_allowlist"): [DOMINIO],
        ("download_restrictions",): 3, ("printing", "enabled"): False, ("incognito", "mode_availability"): 1,
        ("devtools", "availability"): 2, ("ssl", "error_override_allowed"): False,
        ("partition", "per_host_zoom_levels"): {},
    },
    "Local State": {
        ("select_file_dialogs", "allowed"): False, ("task_manager", "end_process_enabled"): False,
        ("profile", "browser_guest_enabled"): False, ("profile", "add_person_enabled"): False,
        ("profile", "last_used"): "Default", ("profile", "picker_availability_on_startup"): 1,
    },
}


def ler_json(caminho):
    with open(caminho, encoding="utf-8") as f:
        return json.load(f)


def escrever(caminho, conteudo):
    os.makedirs(os.path.dirname(caminho), exist_ok=True)
    with open(caminho, "w" if isinstance(conteudo, str) else "wb") as f:
        f.write(conteudo)


def como_estava(caminho):
    """What tells a file that was left alone from one written again (even
    with the same bytes: a replacement is a new file)."""
    with open(caminho, "rb") as f:
        return os.stat(caminho).st_ino, os.stat(caminho).st_mtime_ns, f.read()


class PerfilPublico(unittest.TestCase):
    """Before each start the profile is made to keep nothing that a customer
    types: its Preferences merged, the old form and login stores removed once,
    nothing touched while a browser holds the profile."""

    def cena(self, navegador=None):
        cena = Cena()
        cena.instalar(cena.ambiente["ProgramFiles(x86)"] + "\\" + EDGE, navegador)
        self.perfil = unix(cena.ambiente["LOCALAPPDATA"] + "\\Vestrano\\" + PERFIL)
        self.padrao = os.path.join(self.perfil, "Default")
        self.preferencias = os.path.join(self.padrao, "Preferences")
        self.estado = os.path.join(self.perfil, "Local State")
        self.marca = os.path.join(self.perfil, "Vestrano-publico")
        return cena

    def lancar(self, cena):
        """Runs the launcher; the browser must be started whatever the profile."""
        antes = len(cena.registros_feitos())
        executor = cena.iniciar([])
        executor.communicate(timeout=90)
        self.assertEqual(executor.returncode, 0)
        self.assertTrue(esperar(lambda: len(cena.registros_feitos()) > antes), "the browser was not started")
        cena.liberar()

    def assertPublicas(self, preferencias, arquivo="Default\\Preferences"):
        for caminho, esperado in PUBLICAS[arquivo].items():
            valor = preferencias
            for chave in caminho:
                valor = valor[chave]
            # type() too: 0 is no False to a JSON reader.
            self.assertEqual((type(valor), valor), (type(esperado), esperado), caminho)

    def test_um_perfil_novo(self):
        cena = self.cena()
        self.lancar(cena)
        preferencias = ler_json(self.preferencias)
        self.assertPublicas(preferencias)
        self.assertEqual(sorted(preferencias), ["autofill", "credentials_enable_service", "devtools",
                                                "download_restrictions", "history", "incognito", "partition",
                                                "policy", "printing", "profile", "ssl", "translate"])
        estado = ler_json(self.estado)
        self.assertPublicas(estado, "Local State")
        self.assertEqual(sorted(estado), ["profile", "select_file_dialogs", "task_manager"])
        # No temporary file left beside them.
        self.assertEqual(os.listdir(self.padrao), ["Preferences"])
        self.assertEqual(sorted(os.listdir(self.perfil)), ["Default", "Local State", "Vestrano-publico"])
        self.assertTrue(os.path.isfile(self.marca))

    def test_um_perfil_antigo_perde_so_o_que_os_clientes_digitaram(self):
        cena = self.cena()
        escrever(self.preferencias, json.dumps({
            "session": {"restore_on_startup": 4, "startup_urls": ["https://%s/" % DOMINIO]},
            "profile": {"name": "Loja 12", "password_manager_enabled": True},
            # A customer's zoom of the service's page, kept for the site.
            "partition": {"per_host_zoom_levels": {"x": {DOMINIO: {"zoom_level": 2.2}}}},
            "autofill": {"profile_enabled": True}, "translate": {"enabled": True}}, indent=3))
        # Another profile opened since, and last used: the kiosk opens on its own again.
        escrever(self.estado, json.dumps({
            "browser": {"enabled_labs_experiments": []},
            "profile": {"info_cache": {"Default": {"name": "Loja 12"}, "Profile 1": {"name": "Pessoa"}},
                        "last_used": "Profile 1", "add_person_enabled": True}}, indent=3))
        for nome in ("Web Data", "Web Data-journal", "Account Web Data", "Account Web Data-journal", "Login Data",
                     "Login Data-journal", "Login Data For Account", "Login Data For Account-journal", "Cookies",
                     "History", "History-journal", "Visited Links", "Top Sites", "Shortcuts"):
            escrever(os.path.join(self.padrao, nome), "SQLite format 3\0")
        # Where Chromium keeps its cookies today, and the sites' storage.
        sessao = [os.path.join(self.padrao, "Network", "Cookies"),
                  os.path.join(self.padrao, "Local Storage", "leveldb", "000003.log")]
        for caminho in sessao:
            escrever(caminho, "sessao")
        self.lancar(cena)
        preferencias = ler_json(self.preferencias)
        self.assertPublicas(preferencias)
        self.assertEqual(preferencias["session"], {"restore_on_startup": 4, "startup_urls": ["https://%s/" % DOMINIO]})
        self.assertEqual(preferencias["profile"]["name"], "Loja 12")
        estado = ler_json(self.estado)
        self.assertPublicas(estado, "Local State")
        self.assertEqual(estado["browser"], {"enabled_labs_experiments": []})
        self.assertEqual(estado["profile"]["info_cache"], {"Default": {"name": "Loja 12"}, "Profile 1": {"name": "Pessoa"}})
        # The service's own session stays.
        self.assertEqual(sorted(os.listdir(self.padrao)),
                         ["Cookies", "Local Storage", "Network", "Preferences"])
        for caminho in sessao:
            self.assertTrue(os.path.isfile(caminho), caminho)
        self.assertTrue(os.path.isfile(self.marca))
        # Once: a store the browser makes later is left to it, and public
        # Preferences are not written again.
        escrever(os.path.join(self.padrao, "Web Data"), "SQLite format 3\0")
        antes = como_estava(self.preferencias), como_estava(self.estado)
        self.lancar(cena)
        self.assertTrue(os.path.isfile(os.path.join(self.padrao, "Web Data")))
        self.assertEqual((como_estava(self.preferencias), como_estava(self.estado)), antes)

    def test_preferencias_que_nao_se_le_nao_impedem_o_quiosque(self):
        cena = self.cena()
        escrever(self.preferencias, '{"profile":{"name":"Loja 12"}}')
        antes = como_estava(self.preferencias)
        solta = cena.raiz + r"\soltar"
        # Held by another program that shares nothing.
        segurando = subprocess.Popen(["wine", os.path.join(BIN, "executor.exe"), "--segurar",
                                      cena.ambiente["LOCALAPPDATA"] + "\\Vestrano\\" + PERFIL + r"\Default\Preferences",
                                      solta], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            self.assertEqual(segurando.stdout.readline().strip(), b"1")
            self.lancar(cena)
            self.assertEqual(como_estava(self.preferencias), antes)
            self.assertFalse(os.path.exists(self.marca), "marked done while Preferences stayed as they were")
        finally:
            open(unix(solta), "w").close()
            segurando.communicate(timeout=60)
        # Free again: the next start does it.
        self.lancar(cena)
        self.assertPublicas(ler_json(self.preferencias))
        self.assertEqual(ler_json(self.preferencias)["profile"]["name"], "Loja 12")
        self.assertTrue(os.path.isfile(self.marca))

    def test_com_o_navegador_aberto_nada_e_tocado(self):
        cena = self.cena(os.path.join(BIN, "navegador_falso.exe"))
        self.lancar(cena)
        pid = inicios(unix(cena.registros))[0][0]
        trava = os.path.join(self.perfil, "lockfile")
        self.assertTrue(esperar(lambda: os.path.exists(trava)), "the stand-in took no lock")
        # Meanwhile the profile lost what makes it public (a copy of an old one).
        os.remove(self.marca)
        escrever(self.preferencias, '{"translate":{"enabled":true}}')
        escrever(os.path.join(self.padrao, "Web Data"), "SQLite format 3\0")
        antes = como_estava(self.preferencias)
        try:
            executor = cena.iniciar([])
            executor.communicate(timeout=90)
            self.assertEqual(executor.returncode, 0)
            # The start was handed to the running browser...
            self.assertTrue(esperar(lambda: glob.glob(os.path.join(unix(cena.registros), "repasse-*.bin"))))
            # ...and nothing of its profile was touched under it.
            self.assertEqual(como_estava(self.preferencias), antes)
            self.assertTrue(os.path.isfile(os.path.join(self.padrao, "Web Data")))
            self.assertFalse(os.path.exists(self.marca))
        finally:
            subprocess.run(["wine", os.path.join(BIN, "executor.exe"), "--fechar-janelas", str(pid)],
                           capture_output=True)
        # Once the browser has ended, the next start makes the profile public.
        self.assertTrue(esperar(lambda: not os.path.exists(trava), 30), "the stand-in did not end")
        self.lancar(cena)
        self.assertPublicas(ler_json(self.preferencias))
        self.assertFalse(os.path.exists(os.path.join(self.padrao, "Web Data")))
        subprocess.run(["wine", os.path.join(BIN, "executor.exe"), "--fechar-janelas",
                        str(inicios(unix(cena.registros))[-1][0])], capture_output=True)


class Avisos(unittest.TestCase):
    """The message boxes, read on the Windows side, shot and closed under Xvfb."""

    @classmethod
    def setUpClass(cls):
        # The system folder's rundll32 becomes the stand-in, run as a native program.
        cls.rundll32 = unix(SISTEMA + r"\rundll32.exe")
        shutil.copyfile(cls.rundll32, cls.rundll32 + ".original")
        shutil.copyfile(os.path.join(BIN, "gravador.exe"), cls.rundll32)
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\DllOverrides", "/v", "rundll32.exe",
                        "/d", "native", "/f"], capture_output=True, check=True)
        # Wine prefers its own uxtheme, which the message box loads after user32;
        # so that, as on Windows, the first uxtheme.dll that the search finds wins.
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\DllOverrides", "/v", "uxtheme",
                        "/d", "native,builtin", "/f"], capture_output=True, check=True)
        os.makedirs(CAPTURAS, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        shutil.move(cls.rundll32 + ".original", cls.rundll32)
        for dll in ("rundll32.exe", "uxtheme"):
            subprocess.run(["wine", "reg", "delete", r"HKCU\Software\Wine\DllOverrides", "/v", dll, "/f"],
                           capture_output=True)

    def ler_e_fechar(self, executor, captura):
        # A loaded machine's Wine, starting the suites beside this one, has
        # taken more than 20 s to show it; its speed is the benchmark's.
        janela = esperar(caixa_aberta, 60)
        self.assertIsNotNone(janela, "no message box appeared")
        texto = subprocess.run(["wine", os.path.join(BIN, "executor.exe"), "--caixa", "Vestrano"],
                               capture_output=True).stdout.decode("utf-8")
        time.sleep(0.3)
        subprocess.run(["import", "-window", janela, os.path.join(CAPTURAS, captura)], capture_output=True)
        return texto

    def fechar(self):
        self.assertTrue(fechar_caixa(), "the box did not close")

    def test_sem_navegador_avisa_e_depois_abre_no_padrao(self):
        cena = Cena()
        plantados = [cena.atual + r"\rundll32.exe", ntpath.dirname(cena.lancador) + r"\rundll32.exe"]
        for p in plantados:
            cena.instalar(p)
        dlls = [pasta + r"\uxtheme.dll" for pasta in (cena.atual, ntpath.dirname(cena.lancador))]
        for p in dlls:
            cena.instalar(p, os.path.join(BIN, "sonda.dll"))
        executor = cena.iniciar(["janela", "totem", "loja"])
        texto = self.ler_e_fechar(executor, "sem-navegador.png")
        self.assertEqual(texto.replace("\r\n", "\n"), SEM_NAVEGADOR)
        time.sleep(1)
        self.assertEqual(cena.registros_feitos(), [], "something started before the box was closed")
        self.fechar()
        self.assertEqual(executor.wait(timeout=60), 0)
        registros = esperar(cena.registros_feitos)
        cena.liberar()
        self.assertEqual(len(registros), 1, registros)
        programa, recebidos = ler_registro(registros[0])
        self.assertEqual(programa.lower(), (SISTEMA + r"\rundll32.exe").lower())
        self.assertEqual(recebidos, ["url.dll,FileProtocolHandler", "https://loja.%s/totem" % DOMINIO])
        time.sleep(1)
        self.assertEqual(len(cena.registros_feitos()), 1, "a planted rundll32 ran")
        self.assertFalse(os.path.exists(unix(cena.ambiente["LOCALAPPDATA"] + r"\Vestrano")))
        for p in dlls:
            self.assertFalse(os.path.exists(unix(p + ".carregada")), "the message box loaded " + p)

    def test_navegador_que_nao_abre(self):
        cena = Cena()
        vazio = cena.ambiente["ProgramFiles(x86)"] + "\\" + EDGE
        os.makedirs(os.path.dirname(unix(vazio)))
        open(unix(vazio), "wb").close()
        executor = cena.iniciar([])
        texto = self.ler_e_fechar(executor, "navegador-nao-abre.png")
        inicio = "Não deu para abrir o navegador: "
        self.assertTrue(texto.startswith(inicio), texto)
        self.assertGreater(len(texto), len(inicio))
        self.assertNotIn("%1", texto)
        self.fechar()
        self.assertEqual(executor.wait(timeout=60), 0)
        self.assertIsNone(caixa_aberta(), "a second box")
        time.sleep(1)
        self.assertEqual(cena.registros_feitos(), [], "something else was started")


class RepasseAoPadrao(unittest.TestCase):
    """With no browser, the address reaches the default web browser through
    the system's own rundll32.exe and url.dll (Wine's, not a stand-in); Wine's
    default browser is a logging script, named under WineBrowser\\Browsers."""

    @classmethod
    def setUpClass(cls):
        cls.registro = registrar_navegador_padrao("navegador-padrao")

    @classmethod
    def tearDownClass(cls):
        esquecer_navegador_padrao()

    def recebido(self, argumentos, lancador=EXE):
        """What the default browser received after the notice was closed."""
        if os.path.exists(self.registro):
            os.remove(self.registro)
        executor = Cena(lancador).iniciar(argumentos)
        self.assertIsNotNone(esperar(caixa_aberta, 60), "no message box appeared")
        self.assertTrue(fechar_caixa(), "the box did not close")
        self.assertEqual(executor.wait(timeout=60), 0)
        # The script's shell makes the file before it writes the line: only a
        # whole line counts (read between the two, the list came out empty).
        def linha_inteira():
            if not os.path.exists(self.registro):
                return None
            with open(self.registro, encoding="utf-8", errors="replace") as f:
                texto = f.read()
            return texto if texto.endswith("\n") else None
        texto = esperar(linha_inteira, 30)
        return texto.splitlines() if texto else []

    def test_o_navegador_padrao_recebe_a_pagina_aceita(self):
        d = DOMINIO
        casos = [
            (["totem", "loja-1"], "https://loja-1.%s/totem" % d),
            ([], INICIAL),
            (["painel"], "https://%s/painel" % d),
            (["url", " https://a.%s/p " % d], "https://a.%s/p" % d),
            (["url", "https://a.%s/ação-日本" % d], "https://a.%s/a%%C3%%A7%%C3%%A3o-%%E6%%97%%A5%%E6%%9C%%AC" % d),
            (["url", "https://a.%s/busca?q=pão de queijo&x=\"1\"#seção 2" % d],
             "https://a.%s/busca?q=p%%C3%%A3o%%20de%%20queijo&x=%%221%%22#se%%C3%%A7%%C3%%A3o%%202" % d),
            # Already encoded: kept. (Wine's winebrowser itself decodes an encoded unreserved
            # character, "%41" to "A", an equivalent address; so none such here.)
            (["url", "https://a.%s/j%%C3%%A1%%20x%%2F?q=%%25%%3D#%%C3%%A7" % d],
             "https://a.%s/j%%C3%%A1%%20x%%2F?q=%%25%%3D#%%C3%%A7" % d),
            # A "%" that starts no escape: encoded, so nothing on the way decodes or expands it.
            (["url", "https://a.%s/promo?desconto=10%%&u=%%USERNAME%%" % d],
             "https://a.%s/promo?desconto=10%%25&u=%%25USERNAME%%25" % d),
            # The host stays the service's. (Wine's winebrowser drops any user information;
            # before, "%APPDATA%" was expanded on the way and the host became another.)
            (["url", "https://%%APPDATA%%@a.%s/p" % d], "https://a.%s/p" % d),
            # A final "\" would escape the closing quote of the browser's registered "%1".
            (["url", "https://a.%s/totem\\" % d], "https://a.%s/totem/" % d),
            (["url", "https://a.%s/p\x1f" % d], "https://a.%s/p" % d),
        ]
        if MODO:
            casos.append((["trocar"], "https://%s/app?modo=%s&trocar=1" % (d, MODO)))
        for argumentos, esperado in casos:
            with self.subTest(argumentos=argumentos):
                self.assertEqual(self.recebido(argumentos), [esperado])
        with self.subTest(edicao=OUTRA_MODO):
            self.assertEqual(self.recebido([], OUTRA_EXE), ["https://%s/app?modo=%s" % (d, OUTRA_MODO)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
