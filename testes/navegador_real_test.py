#!/usr/bin/python3
"""The built launcher starts a real browser: Debian's Chromium, through the
harness at Edge's path, on a local copy of the service, under openbox on the
test's Xvfb display. Screenshots go to VESTRANO_CAPTURAS.

Needs WINEPREFIX and DISPLAY, as scripts/test sets them, and VESTRANO_EXE,
VESTRANO_CAPTURAS, VESTRANO_MODO, VESTRANO_DOMINIO.
"""
import os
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


class NavegadorReal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(unix(PERFIL), ignore_errors=True)
        os.makedirs(CAPTURAS, exist_ok=True)
        cls.cenario = Cenario(DOMINIO)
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
