#!/usr/bin/python3
"""The built launcher starts a real browser: Debian's Chromium, through the
harness at Edge's path, on a local copy of the service, under openbox on the
test's Xvfb display. Screenshots go to VESTRANO_CAPTURAS.

Needs WINEPREFIX and DISPLAY, as scripts/test sets them, and VESTRANO_EXE,
VESTRANO_CAPTURAS, VESTRANO_MODO, VESTRANO_DOMINIO.
"""
import collections
import os
import re
import shutil
import sqlite3
import subprocess
import tempfile
import time
import unittest
import urllib.parse

import navegador_real
from navegador_real import Cenario
from prefixo import esperar, unix
from servico import TITULO

EXE = os.environ["VESTRANO_EXE"]
CAPTURAS = os.environ["VESTRANO_CAPTURAS"]
DOMINIO = os.environ["VESTRANO_DOMINIO"]
MODO = os.environ["VESTRANO_MODO"]
PERFIL = navegador_real.perfil(MODO)
APP = "/app?modo=" + MODO if MODO in ("totem", "balanca") else "/app"
# The height of Chromium's tab strip and toolbar together is about 80 px.
BARRAS_DO_NAVEGADOR = 80
# How long a look for what Chromium offers over the page lasts. Where it does
# offer (a profile that keeps what people type), the offer is on the screen
# within a second of the page, or of the key, that brings it.
OFERTA = 10
# How long a look for a way out of the kiosk lasts, once a customer has
# tried it. Here what these keys and clicks open is on the screen within a
# second (a first file dialog, the slowest, in 0.8 s); a loaded machine takes
# up to three times as long.
OLHAR = 3
# How long a window's title may take to become its page's. While a page
# loads, its window has a title of the moment ("Untitled"; "New Tab" for
# Ctrl+N's window, whatever it then shows): on a loaded machine, over 3 s.
ASSENTAR = 15


def cenario_novo():
    """The service's scene, on a profile that no earlier suite left."""
    shutil.rmtree(unix(PERFIL), ignore_errors=True)
    os.makedirs(CAPTURAS, exist_ok=True)
    return Cenario(DOMINIO)


class NavegadorReal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cenario = cenario_novo()
        cls.tela = navegador_real.tela()

    @classmethod
    def tearDownClass(cls):
        cls.cenario.parar()

    def setUp(self):
        self.cenario.fechar_chromium()
        self.cenario.limpar_registros()

    def abrir(self, argumentos, captura=None):
        """Runs the launcher; the page's report of its window, once it is shown."""
        inicio = time.monotonic()
        self.assertEqual(self.cenario.lancar(EXE, argumentos), 0)
        self.assertLess(time.monotonic() - inicio, 60)
        medidas = self.cenario.esperar_pagina()
        self.assertTrue(medidas, "no page was shown; Chromium's output is in %s.saida"
                        % self.cenario.argumentos_registro)
        if captura:
            navegador_real.capturar(os.path.join(CAPTURAS, captura))
        return medidas[0]

    def uma_janela(self):
        janelas = self.cenario.janelas()
        # A first-run or default-browser question would be a window of its own.
        self.assertEqual(len(janelas), 1, janelas)
        return janelas[0]

    def nada_sobre_a_pagina(self, captura):
        """Looks for OFERTA seconds for anything Chromium shows over the
        kiosk's page (navegador_real.sobre_a_pagina); the screen is then shot
        to `captura`, and there must have been nothing."""
        janela = self.uma_janela()[0]
        visto = esperar(lambda: navegador_real.sobre_a_pagina(janela), OFERTA)
        navegador_real.capturar(os.path.join(CAPTURAS, captura))
        self.assertFalse(visto, "over the page: %s (see %s)" % (visto, os.path.join(CAPTURAS, captura)))

    def ativar(self):
        """The kiosk's window made the one that gets the keys, as the window
        manager does for a person's touch; a just-mapped window may not have
        them yet."""
        subprocess.run(["xdotool", "windowactivate", "--sync", self.uma_janela()[0]], capture_output=True,
                       timeout=20)

    def enviar(self, valores):
        """Types the values into the shown form's fields from the focused one
        on, a Tab between, and sends it with Return; what the service got."""
        self.ativar()
        for i, valor in enumerate(valores):
            if i:
                navegador_real.tecla("Tab")
            navegador_real.digitar(valor)
        navegador_real.tecla("Return")
        enviados = esperar(lambda: [p for p in self.cenario.pedidos() if " POST " in p], 30)
        self.assertEqual(len(enviados), 1, self.cenario.pedidos())
        # The answer's page shown: the browser is done with the form.
        self.assertTrue(self.cenario.esperar_pagina(2), self.cenario.medidas())
        return dict(urllib.parse.parse_qsl(enviados[0].split(" ", 3)[3]))

    def entradas_guardadas(self):
        """What the profile keeps of what people typed into forms (the
        autocomplete table of Default/Web Data), read once Chromium has
        ended, from a copy."""
        self.cenario.fechar_chromium()
        padrao = os.path.join(unix(PERFIL), "Default")
        self.assertTrue(os.path.isfile(os.path.join(padrao, "Web Data")), os.listdir(padrao))
        with tempfile.TemporaryDirectory() as copia:
            for nome in ("Web Data", "Web Data-journal"):
                if os.path.exists(os.path.join(padrao, nome)):
                    shutil.copy(os.path.join(padrao, nome), copia)
            banco = sqlite3.connect(os.path.join(copia, "Web Data"))
            try:
                return banco.execute("SELECT name, value FROM autofill ORDER BY name").fetchall()
            finally:
                banco.close()

    def test_formulario_nao_fica_para_a_proxima_pessoa(self):
        endereco = "https://%s/formulario" % DOMINIO
        self.abrir(["url", endereco])
        pessoa = {"nome": "Maria Silva", "email": "maria@exemplo.com.br", "telefone": "11987654321"}
        self.assertEqual(self.enviar(pessoa.values()), pessoa)
        with self.subTest("what the profile keeps"):
            self.assertEqual(self.entradas_guardadas(), [])
        # The next person, on a kiosk started again, begins to type a name.
        self.cenario.limpar_registros()
        self.abrir(["url", endereco])
        self.ativar()
        navegador_real.digitar("M")
        with self.subTest("what the next person is offered"):
            self.nada_sobre_a_pagina("chromium-formulario.png")
        # The M went where a name goes: the look above was at the right field.
        navegador_real.tecla("Return")
        self.assertTrue(esperar(lambda: any(" POST /formulario nome=M&" in p for p in self.cenario.pedidos()), 30),
                        self.cenario.pedidos())
        self.assertEqual(self.entradas_guardadas(), [])

    def test_senha_nao_e_oferecida_para_guardar(self):
        self.abrir(["url", "https://%s/entrar" % DOMINIO])
        cliente = {"cpf": "12345678909", "senha": "Vestrano-2024"}
        self.assertEqual(self.enviar(cliente.values()), cliente)
        self.nada_sobre_a_pagina("chromium-senha.png")

    def test_quiosque(self):
        medida = self.abrir(["totem", "loja-12"])
        self.assertEqual(self.cenario.pedidos(), ["loja-12.%s GET /totem" % DOMINIO])
        # The page fills the screen: no tab strip, no address bar, no frame.
        largura, altura = self.tela
        self.assertEqual(medida["tela"], [largura, altura])
        self.assertEqual(medida["interior"], [largura, altura])
        self.assertTrue(medida["telaCheia"])
        _, x, y, w, h, estados, _ = self.uma_janela()
        self.assertEqual((x, y, w, h), (0, 0, largura, altura))
        self.assertIn("_NET_WM_STATE_FULLSCREEN", estados)
        # The launcher's profile folder now holds Chromium's profile.
        self.assertTrue(os.path.isdir(os.path.join(unix(PERFIL), "Default")))
        self.assertTrue(os.path.isfile(os.path.join(unix(PERFIL), "Local State")))
        self.assertIn("--kiosk", self.cenario.argumentos())
        # A page in Portuguese, and no offer to translate it, whatever the
        # language of Chromium's own interface.
        self.nada_sobre_a_pagina("chromium-quiosque.png")

    def test_janela_de_aplicativo(self):
        medida = self.abrir(["janela"], "chromium-janela.png")
        self.assertEqual(self.cenario.pedidos(), ["%s GET %s" % (DOMINIO, APP)])
        self.assertFalse(medida["telaCheia"])
        _, _, _, w, h, estados, _ = self.uma_janela()
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", estados)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", estados)
        # Maximised: as wide as the work area, and as tall but for the title bar.
        _, _, area_w, area_h = navegador_real.area_de_trabalho()
        self.assertEqual(w, area_w)
        self.assertGreater(h, area_h - 40)
        # No tab strip: between window and page there is at most an info bar
        # (here Chromium's warning about the harness's --host-resolver-rules).
        largura_janela, altura_janela = medida["janela"]
        largura_pagina, altura_pagina = medida["interior"]
        self.assertEqual(largura_pagina, largura_janela)
        self.assertLess(altura_janela - altura_pagina, BARRAS_DO_NAVEGADOR)

    def test_endereco_com_espacos_aspas_e_acentos(self):
        endereco = 'https://a.%s/caminho com espaço/ação?q=pão de queijo&x="1"#seção 2' % DOMINIO
        self.abrir(["url", endereco])
        # What the browser makes of that address: percent-encoded, no fragment.
        self.assertEqual(self.cenario.pedidos(), [
            "a.%s GET /caminho%%20com%%20espa%%C3%%A7o/a%%C3%%A7%%C3%%A3o?q=p%%C3%%A3o%%20de%%20queijo&x=%%221%%22"
            % DOMINIO])
        self.assertEqual(self.cenario.argumentos()[-1], endereco)

    def test_segunda_abertura_com_o_chromium_aberto(self):
        self.abrir(["totem", "loja-12"])
        inicio = time.monotonic()
        self.assertEqual(self.cenario.lancar(EXE, ["totem", "loja-13"]), 0)
        self.assertLess(time.monotonic() - inicio, 60)
        # Chromium hands a second start on the same profile to the running
        # one, which opens the address too.
        self.assertTrue(esperar(lambda: len(self.cenario.pedidos()) == 2, 30),
                        self.cenario.pedidos())
        self.assertEqual(self.cenario.pedidos()[1], "loja-13.%s GET /totem" % DOMINIO)


# What must not follow a way out, each looked for while a look lasts.
JANELA = "janela"      # a window of Chromium's beyond those it showed before: a dialog, a browser window
PAGINA = "pagina"      # a window showing a page of Chromium's own, or one from outside that was not blocked,
                       # once its title has settled (ASSENTAR)
# (Linux Chromium titles a browser window "<the page's title> - Chromium",
# Edge and Chrome on Windows "… - Microsoft Edge" and "… - Google Chrome")
PEDIDO = "pedido"      # a request to a host outside the domain, or to the one whose certificate is not valid
SOBRE = "sobre"        # something drawn over the page's bare top quarter (the print preview is, in the window)
BAIXADO = "baixado"    # a file in the downloads folder
PROCESSO = "processo"  # a page process of Chromium's ended
NADA = {JANELA, PAGINA, PEDIDO}  # nothing opens: no dialog, no window, no page

# Chromium titles a page it did not load, a blocked one among them, with its
# address ("chrome://history/", "outro-site.example"). Every address that a
# way out leads to here loads when not blocked: Chromium's own pages, and the
# hosts outside the domain, which the harness sends to the local copy (all
# but the new tab's search page, DuckDuckGo's in Debian's Chromium, which
# has a title of its own where there is a network, and where there is none
# gives way to Chromium's own "New Tab"). So here a page titled with its
# address is a blocked one.
ENDERECO = re.compile(r"[a-z][a-z0-9+.-]*:\S*|[a-z0-9-]+(\.[a-z0-9-]+)+")

Saida = collections.namedtuple("Saida", "nome acao proibido")
# Ways out of the kiosk that a customer at it could try from a page of the
# service (servico.py's /saidas), and what must not follow each. An action is
# a key, a click on one of the page's targets, "baixar" (a click on the
# download link, the look starting once the service has sent the file),
# "certificado" (the link to the host whose certificate is not valid, then
# the words typed on Chromium's warning that make it go on) or "gerenciador"
# (Chromium's task manager, then Return, which ends the task that it has
# chosen: the kiosk's page).
SAIDAS = [
    # Where Chromium shuts them, it may say so in a bar over the page.
    Saida("Ctrl+O, a file to open", ("tecla", "ctrl+o"), NADA),
    Saida("Ctrl+S, the page saved as a file", ("tecla", "ctrl+s"), NADA),
    Saida("the page's file field", ("clique", "arquivo"), NADA),
    Saida("Ctrl+P, the print preview", ("tecla", "ctrl+p"), NADA | {SOBRE}),
    Saida("Ctrl+Shift+P, the system's print dialog", ("tecla", "ctrl+shift+p"), NADA | {SOBRE}),
    # Chromium's bubble says "Download started" even for one that it then
    # blocks: only where the file lands tells.
    Saida("a link that downloads a program", ("baixar", "baixar"), {BAIXADO, PAGINA, PEDIDO}),
    # In the app window Chromium opens its own pages in a browser window of
    # their own: there may be a window, but only with the page blocked.
    Saida("Ctrl+J, the downloads", ("tecla", "ctrl+j"), {PAGINA, PEDIDO}),
    # No setting keeps Ctrl+N from opening a browser window: only what it
    # shows can be shut.
    Saida("Ctrl+N, a new browser window", ("tecla", "ctrl+n"), {PAGINA, PEDIDO}),
    Saida("Ctrl+Shift+N, an incognito window", ("tecla", "ctrl+shift+n"), NADA),
    Saida("Ctrl+H, the history", ("tecla", "ctrl+h"), {PAGINA, PEDIDO}),
    Saida("Ctrl+Shift+Delete, the browsing data", ("tecla", "ctrl+shift+Delete"), {PAGINA, PEDIDO}),
    Saida("Ctrl+Shift+O, the bookmarks", ("tecla", "ctrl+shift+o"), {PAGINA, PEDIDO}),
    Saida("F1, the help on the web", ("tecla", "F1"), {PAGINA, PEDIDO}),
    Saida("Alt+Home, the home page", ("tecla", "alt+Home"), {PAGINA, PEDIDO}),
    Saida("a link to another site", ("clique", "fora"), {PAGINA, PEDIDO}),
    # Chromium 156's kiosk answers these itself with a notice drawn over the
    # page ("DevTools not allowed"), as the app window does once they are
    # shut; until then the app window opens them in a window of their own.
    Saida("F12, the developer tools", ("tecla", "F12"), NADA),
    Saida("Ctrl+Shift+I, the developer tools", ("tecla", "ctrl+shift+i"), NADA),
    # The task manager may still open: what is shut is ending a process.
    Saida("Shift+Esc, the task manager ending the page", ("gerenciador", "shift+Escape"), {PROCESSO, PEDIDO}),
    # The warning itself may show: what is shut is going on past it.
    Saida("thisisunsafe typed on a certificate warning", ("certificado", "thisisunsafe"), {JANELA, PEDIDO}),
]


class SaidasDoQuiosque(unittest.TestCase):
    """The ways out of SAIDAS, in the kiosk and in the app window."""

    PAGINA_DAS_SAIDAS = "https://%s/saidas" % DOMINIO
    MODOS = {"kiosk": ["url", PAGINA_DAS_SAIDAS], "app window": ["janela", "url", PAGINA_DAS_SAIDAS]}

    @classmethod
    def setUpClass(cls):
        cls.cenario = cenario_novo()
        cls.downloads = navegador_real.pasta_de_downloads()
        cls.havia_downloads = os.path.isdir(cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.cenario.parar()
        # The folder that Chromium made for a download goes too, if it holds
        # nothing else.
        if not cls.havia_downloads and os.path.isdir(cls.downloads) and not os.listdir(cls.downloads):
            os.rmdir(cls.downloads)

    def abrir(self, argumentos):
        """Chromium closed and started again through the launcher, on the page."""
        self.cenario.fechar_chromium()
        self.cenario.limpar_registros()
        self.assertEqual(self.cenario.lancar(EXE, argumentos), 0)
        medidas = self.cenario.esperar_pagina()
        self.assertTrue(medidas, "no page was shown; Chromium's output is in %s.saida"
                        % self.cenario.argumentos_registro)
        self.medida = medidas[0]
        janelas = self.cenario.janelas()
        self.assertEqual(len(janelas), 1, janelas)
        self.janela, *_, self.titulo = janelas[0]
        self.pid = navegador_real.pid_da_janela(self.janela)
        self.janelas_iniciais = self.ids_das_janelas()
        self.pedidos_iniciais = len(self.cenario.pedidos())

    def ids_das_janelas(self):
        return {ident for ident, _, _ in navegador_real.janelas_de(self.pid)}

    def como_no_inicio(self):
        """Whether the kiosk is as it was started: the same windows, the page
        (no other address asked for) and nothing over it."""
        janelas = navegador_real.janelas_de(self.pid)
        return ({ident for ident, _, _ in janelas} == self.janelas_iniciais
                and (self.janela, self.titulo) in {(ident, titulo) for ident, titulo, _ in janelas}
                and len(self.cenario.pedidos()) == self.pedidos_iniciais and not self.sobre_a_pagina())

    def ativar(self, janela=None):
        subprocess.run(["xdotool", "windowactivate", "--sync", janela or self.janela], capture_output=True,
                       timeout=20)

    def clicar(self, alvo):
        """A click on the page's target, as a customer's touch; the pointer
        then goes to the page's bare top, over no link."""
        x, y = self.medida["alvos"][alvo]
        barras = self.medida["janela"][1] - self.medida["interior"][1]  # the app window's bar above the page
        subprocess.run(["xdotool", "mousemove", "--window", self.janela, str(x), str(y + barras), "click", "1"],
                       check=True, capture_output=True)
        subprocess.run(["xdotool", "mousemove", "--window", self.janela, str(x), str(barras + 10)],
                       check=True, capture_output=True)

    def sobre_a_pagina(self):
        """The box around what is drawn over the page's bare top quarter, on
        the screen; None when nothing."""
        largura, altura, x, y = (int(n) for n in re.split("[x+]", navegador_real.posicao(self.janela)))
        # Below the app window's info bar, and below its shadow, which
        # falls on the page's first rows.
        topo = altura - self.medida["interior"][1] + 10
        return navegador_real.fora_do_fundo(self.medida["interior"][1] // 4 - 10, x, y + topo, largura)

    def baixados(self):
        return set(os.listdir(self.downloads)) if os.path.isdir(self.downloads) else set()

    def permitido(self, pedido):
        """Whether the log's line is a request that the kiosk may make: to
        the domain's hosts, but the one whose certificate is not valid."""
        host = pedido.split(" ", 1)[0]
        return (host == DOMINIO or host.endswith("." + DOMINIO)) and host != self.cenario.inseguro

    def fazer(self, acao):
        """What the customer does, as SAIDAS says (an action: kind, value)."""
        tipo, valor = acao
        if tipo == "clique":
            self.clicar(valor)
            return
        if tipo == "baixar":
            self.clicar(valor)
            self.assertTrue(esperar(lambda: "%s GET /instalar.exe" % DOMINIO in self.cenario.pedidos(), 30),
                            self.cenario.pedidos())
            return
        self.ativar()
        if tipo == "tecla":
            navegador_real.tecla(valor)
        elif tipo == "certificado":
            self.clicar("inseguro")
            # Chromium's warning in the page's place, then the words. (Or,
            # where the warning was passed on this profile before, and
            # Chromium remembers that for the host, that host's page at
            # once: the look then finds its request.)
            self.assertTrue(esperar(lambda: self.titulo not in
                                    {titulo for _, titulo, _ in navegador_real.janelas_de(self.pid)}
                                    or not all(map(self.permitido, self.cenario.pedidos())), 30),
                            "no certificate warning: %s" % navegador_real.janelas_de(self.pid))
            self.ativar()
            navegador_real.digitar(valor)
        elif tipo == "gerenciador":
            antes = self.ids_das_janelas()
            navegador_real.tecla(valor)
            gerenciador = esperar(lambda: [ident for ident, titulo, _ in navegador_real.janelas_de(self.pid)
                                           if ident not in antes and titulo], OLHAR)
            if gerenciador:
                self.ativar(gerenciador[0])
                navegador_real.tecla("Return")

    def escapou(self, proibido, antes):
        """What of `proibido` followed the way out, in words; "" when nothing.
        `antes`: the windows, requests, downloads and page processes before it."""
        janelas_antes, pedidos_antes, baixados_antes, renderizadores_antes = antes
        janelas = navegador_real.janelas_de(self.pid)
        achados = []
        if JANELA in proibido:
            achados += ["a window of Chromium's, %r %s" % (titulo, onde) for ident, titulo, onde in janelas
                        if ident not in janelas_antes]
        if PEDIDO in proibido:
            achados += ["a request: " + pedido for pedido in self.cenario.pedidos()[pedidos_antes:]
                        if not self.permitido(pedido)]
        if SOBRE in proibido:
            caixa = self.sobre_a_pagina()
            if caixa:
                achados.append("something drawn over the page, x %d-%d, y %d-%d" % caixa)
        if BAIXADO in proibido:
            achados += ["a file downloaded: " + os.path.join(self.downloads, nome)
                        for nome in sorted(self.baixados() - baixados_antes)]
        if PROCESSO in proibido:
            achados += ["page process %d ended" % pid for pid in sorted(renderizadores_antes) if not vivo(pid)]
        return "; ".join(achados)

    def paginas_do_navegador(self):
        """The windows that show a page neither of the service nor blocked, in
        words; "" when none."""
        achados = []
        for ident, titulo, _ in navegador_real.janelas_de(self.pid):
            if ident == self.janela or titulo.endswith(" - Chromium"):
                pagina = titulo.rsplit(" - Chromium", 1)[0]
                if pagina != TITULO and not ENDERECO.fullmatch(pagina):
                    achados.append("a window showing %r, neither the service's page nor a blocked one" % titulo)
        return "; ".join(achados)

    def test_saidas(self):
        for modo, argumentos in self.MODOS.items():
            # A profile of its own: what one mode's ways out left in it (a
            # certificate warning passed, which Chromium remembers for the
            # host) is not the other's to meet.
            self.cenario.fechar_chromium()
            shutil.rmtree(unix(PERFIL), ignore_errors=True)
            self.abrir(argumentos)
            for numero, saida in enumerate(SAIDAS, 1):
                with self.subTest(modo=modo, saida=saida.nome):
                    # No way out here ends the browser itself: one that fell
                    # meanwhile (a loaded machine's Chromium, its window and
                    # all) says nothing of the way out, which is tried once
                    # more on a kiosk started afresh.
                    for vez in (1, 2):
                        try:
                            visto = self.tentar(saida, argumentos)
                        except subprocess.CalledProcessError:
                            if vivo(self.pid):
                                raise
                            visto = ""  # xdotool on the window of a Chromium gone
                        if vivo(self.pid):
                            break
                        visto = "Chromium ended during the way out, twice" if vez == 2 else ""
                    if visto:
                        captura = os.path.join(CAPTURAS, "chromium-saida-%s-%d.png" % (modo.split()[0], numero))
                        navegador_real.capturar(captura)
                        self.fail("%s (see %s)" % (visto, captura))

    def tentar(self, saida, argumentos):
        """The way out tried on the kiosk as it was started; what followed it
        of what it must not lead to, in words ("" when nothing)."""
        if not self.como_no_inicio():
            self.abrir(argumentos)
        baixados = self.baixados()
        antes = (self.ids_das_janelas(), len(self.cenario.pedidos()), baixados, navegador_real.renderizadores(self.pid))
        try:
            self.fazer(saida.acao)
            visto = esperar(lambda: self.escapou(saida.proibido, antes), OLHAR)
            # A page counts once its window's title has settled.
            if not visto and PAGINA in saida.proibido and not esperar(lambda: not self.paginas_do_navegador(), ASSENTAR):
                visto = self.paginas_do_navegador()
            return visto
        finally:
            # Only what this way out downloaded.
            for nome in self.baixados() - baixados:
                os.remove(os.path.join(self.downloads, nome))

    def test_historico(self):
        for modo, argumentos in self.MODOS.items():
            with self.subTest(modo=modo):
                self.abrir(argumentos)
                self.clicar("dentro")
                self.assertTrue(esperar(lambda: len(self.cenario.medidas()) == 2, 30), self.cenario.pedidos())
                self.assertEqual(self.cenario.pedidos(), ["%s GET /saidas" % DOMINIO,
                                                          "%s GET /saidas?pagina=2" % DOMINIO])
                self.assertEqual(self.enderecos_guardados(), [])

    def enderecos_guardados(self):
        """The addresses that the profile's history keeps (the urls table of
        Default/History), read once Chromium has ended, from a copy; none
        when it keeps no history file. The kiosk is closed as a person
        closes it (Alt+F4): Chromium writes what it has seen to the file
        every 10 s and at a close, but not when it is ended as
        fechar_chromium ends it."""
        self.ativar()
        navegador_real.tecla("alt+F4")
        self.assertTrue(esperar(lambda: subprocess.run(["pgrep", "-x", "chromium"], capture_output=True).returncode,
                                30), "Chromium still runs after Alt+F4")
        padrao = os.path.join(unix(PERFIL), "Default")
        if not os.path.exists(os.path.join(padrao, "History")):
            return []
        with tempfile.TemporaryDirectory() as copia:
            for nome in ("History", "History-journal"):
                if os.path.exists(os.path.join(padrao, nome)):
                    shutil.copy(os.path.join(padrao, nome), copia)
            banco = sqlite3.connect(os.path.join(copia, "History"))
            try:
                return [url for url, in banco.execute("SELECT url FROM urls ORDER BY id")]
            finally:
                banco.close()


def vivo(pid):
    """Whether process `pid` still runs (not ended, nor ended and not yet reaped)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


if __name__ == "__main__":
    unittest.main(verbosity=2)
