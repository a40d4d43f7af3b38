#!/usr/bin/python3
"""The page that comes back, under Wine: a page process of the kiosk's
browser that fails (Chromium's "Aw, Snap!", with the browser and its window
still up), the browser's other windows beside the kiosk's, a browser update
waiting beside the browser, and the daily renewal. The stand-in browser (navegador_falso.exe) starts page processes as
Chromium does, children of its own file with "--type=renderer", and swaps
in a waiting "new_msedge.exe" as it ends.

Needs what vigia_test.py needs.
"""
import os
import shutil
import time
import unittest

from prefixo import esperar, unix
from vigia_test import BIN, CURTO, MODO, VIGIA, Cena, vigiado, vivo
from vigia_troca_test import Entrada, chave, quiosques_visiveis

# Its look (10 s) and the short build's bound without input (5 s), under a loaded Wine.
PRAZO_QUIETO = 30


def iniciar(teste, extra=None, vigia=VIGIA):
    """A scene with the watchman started and its kiosk open: the scene, the
    watchman's and the browser's process ids."""
    cena = Cena(vigia=vigia)
    teste.addCleanup(cena.fim)
    processo = cena.iniciar_vigia(["totem", "loja-12"], extra=extra)
    teste.assertTrue(cena.esperar_inicios(1), "no kiosk")
    navegador = cena.inicios()[0][0]
    cena.esperar_aberto(navegador)
    return cena, processo, navegador


class Pagina(unittest.TestCase):
    def iniciar(self, extra=None):
        return iniciar(self, extra)

    def test_processo_da_pagina_que_falha_reabre_o_quiosque(self):
        # A few seconds into the run, and within the first second of the
        # browser's start; only the first start's page fails.
        for depois in (3000, 600):
            with self.subTest(depois=depois):
                marca = r"C:\vw\pagina-caiu-%d" % depois
                cena, vigia, navegador = self.iniciar({"NAVEGADOR_FILHO": "%d:0xC0000005" % depois,
                                                       "NAVEGADOR_FILHO_UMA_VEZ": marca})
                caiu = cena.esperar_evento(2002, segundos=30)
                self.assertEqual(caiu[1], 2, caiu)  # a warning
                self.assertEqual(caiu[2][:2], ["0xC0000005", str(navegador)], caiu)
                self.assertEqual(caiu[2][3], "em 2 s", caiu)
                # Back within the back-off's step: the old kiosk closed, a new one up.
                self.assertTrue(cena.esperar_inicios(2, 15), "the kiosk did not come back")
                self.assertFalse(vivo(navegador), "the kiosk with the dead page is still up")
                self.assertTrue(esperar(lambda: len(quiosques_visiveis()) == 1, 20), quiosques_visiveis())
                self.assertNotIn(2001, [e[0] for e in cena.eventos()])
                self.assertTrue(vivo(vigia))
                cena.fim()

    def test_fim_normal_ou_de_outro_processo_nada_muda(self):
        casos = [("a page process that ends with 0", {"NAVEGADOR_FILHO": "1000:0"}),
                 ("a gpu process that crashes", {"NAVEGADOR_FILHO": "1000:0xC0000005",
                                                 "NAVEGADOR_FILHO_TIPO": "gpu-process"}),
                 # Chromium runs extensions' and components' pages as renderers too.
                 ("an extension's page process that crashes", {"NAVEGADOR_FILHO": "1000:0xC0000005",
                                                               "NAVEGADOR_FILHO_TIPO": "renderer --extension-process"})]
        for nome, extra in casos:
            with self.subTest(nome):
                cena, vigia, navegador = self.iniciar(extra)
                # The child's end has come (1 s) and the watchman's look after it.
                self.assertFalse(esperar(lambda: len(cena.inicios()) > 1, 12), nome)
                self.assertTrue(vivo(navegador), nome)
                self.assertNotIn(2002, [e[0] for e in cena.eventos()], nome)
                cena.fim()


class OutrasJanelas(unittest.TestCase):
    """The browser's windows beside the kiosk's (a new window, an incognito
    one, the task manager: the stand-in's "Nova janela") are closed within a
    second, and said once a run; a dialog of the page, a window owned by the
    kiosk's, stays, and so does a window that no click reaches (Chromium's
    status bubble). Wine 8 gives the watchman no WinEvent of another
    process's windows: it finds them at the pace of its search for page
    processes, where Windows' EVENT_OBJECT_SHOW says them at once."""

    def test_outras_janelas_fecham_e_a_da_pagina_fica(self):
        # Past the watchman's first sight of the kiosk's window, on a loaded
        # machine: which window is the kiosk's is learned there.
        cena, vigia, navegador = iniciar(self, {"NAVEGADOR_OUTRA_JANELA": "3000,5000", "NAVEGADOR_JANELA_DONA": "2500",
                                                "NAVEGADOR_BOLHA": "2500"})
        arquivo = os.path.join(unix(cena.registros), "janelas-%d.txt" % navegador)

        def momentos():
            """{(window, "aberta" or "fechada"): seconds on the stand-in's clock}"""
            if not os.path.exists(arquivo):
                return {}
            with open(arquivo) as f:
                return {(n, como): int(us) / 1e6 for n, como, us in (l.split() for l in f if len(l.split()) == 3)}

        for nome in ("outra1", "outra2"):
            self.assertTrue(esperar(lambda: (nome, "fechada") in momentos(), 30), "%s never closed: %s" % (nome, momentos()))
            m = momentos()
            self.assertLess(m[(nome, "fechada")] - m[(nome, "aberta")], 1, m)
        self.assertIn(("dona", "aberta"), momentos())
        self.assertIn(("bolha", "aberta"), momentos())
        # Neither the page's dialog nor a window that no one can use (a status bubble) is closed.
        self.assertFalse(esperar(lambda: ("dona", "fechada") in momentos() or ("bolha", "fechada") in momentos() or
                                 len(cena.inicios()) > 1, 3),
                         "the page's dialog, the bubble or the kiosk was closed: %s" % momentos())
        self.assertTrue(vivo(navegador))
        ditas = [e for e in cena.eventos() if e[0] == 1011]
        self.assertEqual(len(ditas), 1, cena.eventos())
        self.assertEqual(ditas[0][1:], (4, ["Nova janela \u2013 Navegador", cena.edge, str(navegador)]))
        self.assertNotIn(2008, [e[0] for e in cena.eventos()])
        self.assertTrue(vivo(vigia))


class Renovacao(unittest.TestCase):
    """Restarts that nobody asked for wait for a quiet moment: the short
    build's 5 s without input stand for 2 minutes."""

    def iniciar(self, extra=None):
        return iniciar(self, extra, CURTO)

    def test_atualizacao_esperando_entra_sem_ninguem_no_pc(self):
        # The stand-in swaps the update in as it ends, with no browser file
        # for 3 s meanwhile: the back-off's look each second finds it back.
        cena, vigia, navegador = self.iniciar({"NAVEGADOR_TROCA": "3000"})
        entrada = Entrada()
        self.addCleanup(entrada.parar)
        nova = cena.edge.replace("msedge.exe", "new_msedge.exe")
        shutil.copyfile(os.path.join(BIN, "navegador_falso.exe"), unix(nova))
        # Past a look and the bound without input: someone is at the PC.
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 1 or not vivo(navegador), 20),
                         "the kiosk was closed under a person's hand")
        entrada.parar()
        renovado = cena.esperar_evento(1010, segundos=PRAZO_QUIETO)
        self.assertEqual(renovado[1], 4, renovado)
        self.assertEqual(renovado[2][0], "uma atualização do navegador esperava", renovado)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back after the swap")
        self.assertFalse(vivo(navegador))
        self.assertFalse(os.path.exists(unix(nova)), "the stand-in did not swap the update in")
        self.assertIn(3001, [e[0] for e in cena.eventos()], "the browser file was never missing")
        # The update is in: nothing more to restart for.
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 2, PRAZO_QUIETO / 2), cena.inicios())
        self.assertTrue(vivo(vigia))

    def test_atualizacao_que_nao_entra_nao_se_repete(self):
        cena, vigia, navegador = self.iniciar()
        nova = cena.edge.replace("msedge.exe", "new_msedge.exe")
        shutil.copyfile(os.path.join(BIN, "navegador_falso.exe"), unix(nova))
        cena.esperar_evento(1010, segundos=PRAZO_QUIETO)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back")
        # The browser left it where it was: not tried again at every quiet moment.
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 2, PRAZO_QUIETO / 2), cena.inicios())
        self.assertEqual(len([e for e in cena.eventos() if e[0] == 1010]), 1)

    def test_recomeco_depois_de_um_cliente(self):
        # Ocioso=1: one of the short build's minutes (6 s) without input
        # after someone used the kiosk.
        chave(Edicao=MODO, Argumentos="totem loja-12", Vigia="1", Ocioso="1")
        self.addCleanup(chave)
        for caso in ("a customer, then nobody", "someone who goes on using it", "nobody at all"):
            with self.subTest(caso):
                cena, vigia, navegador = self.iniciar()
                # One watchman a session: each case's ends with it, whatever its result.
                try:
                    self.recomeco(caso, cena, vigia, navegador)
                finally:
                    cena.fim()

    def recomeco(self, caso, cena, vigia, navegador):
        if caso == "nobody at all":
            self.assertFalse(esperar(lambda: len(cena.inicios()) > 1, PRAZO_QUIETO), cena.inicios())
            self.assertNotIn(1010, [e[0] for e in cena.eventos()])
            return
        entrada = Entrada()
        try:
            if caso == "someone who goes on using it":
                self.assertFalse(esperar(lambda: len(cena.inicios()) > 1 or not vivo(navegador), PRAZO_QUIETO),
                                 "the kiosk was started afresh under a person's hand")
                return
            self.assertTrue(esperar(lambda: entrada.movimentos >= 4, 20), "the pointer never moved")
        finally:
            entrada.parar()
        renovado = cena.esperar_evento(1010, segundos=PRAZO_QUIETO)
        self.assertEqual(renovado[1:], (4, ["depois de um cliente", "sem uso há 1 min"]), renovado)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back")
        self.assertFalse(vivo(navegador))
        # Once for that customer: the next kiosk, untouched, stays.
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 2, PRAZO_QUIETO), cena.inicios())
        self.assertTrue(vivo(vigia))

    def test_renovacao_diaria_na_hora_marcada(self):
        # The next whole minute at least 20 s away, in local time as Wine has it.
        agora = time.time()
        alvo = (int(agora // 60) + (2 if agora % 60 > 40 else 1)) * 60
        hora = time.strftime("%H:%M", time.localtime(alvo))
        chave(Edicao=MODO, Argumentos="totem loja-12", Vigia="1", Renovar=hora)
        self.addCleanup(chave)
        cena, vigia, navegador = self.iniciar()
        renovado = cena.esperar_evento(1010, segundos=alvo - time.time() + PRAZO_QUIETO)
        self.assertGreaterEqual(time.time(), alvo, "renewed before its time")
        self.assertEqual(renovado[2], ["renovação diária", "marcada para as %s" % hora], renovado)
        self.assertTrue(cena.esperar_inicios(2, 30), "the kiosk did not come back")
        self.assertFalse(vivo(navegador))
        # Once a day.
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 2, PRAZO_QUIETO / 2), cena.inicios())
        self.assertTrue(vivo(vigia))


if __name__ == "__main__":
    unittest.main(verbosity=2)
