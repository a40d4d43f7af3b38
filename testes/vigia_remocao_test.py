#!/usr/bin/python3
"""The watchman when its package goes, under Wine: removed by a fleet's
uninstall (file and key gone), repaired to Vigia=0, or replaced by the other
edition's package. Windows Installer's steps done by hand, with the scenes
and helpers of vigia_troca_test.py; a suite of its own so that it runs beside
that one.

Needs what vigia_troca_test.py needs.
"""
import os
import unittest

from instalacao import executor
from prefixo import esperar, unix
from vigia_test import DOMINIO, MODO, Cena, endereco_padrao, vivo
from vigia_troca_test import (OUTRA_EDICAO, OUTRA_MODO, PRAZO_TROCA, REMOCAO, SEM_TROCA, SUCESSOR_FALSO, VERSAO,
                              Instalado, Instalador, chave, perfil_de, quiosques_visiveis)


class Remocao(Instalado):
    def test_outra_edicao_lenta_nao_deixa_dois_quiosques(self):
        # The other edition's watchman takes 15 s to take its names (a PC
        # under load): the old one keeps waiting while it runs, and neither
        # reopens its own kiosk nor ends before the successor holds them.
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena, {"SUCESSOR_MODO": OUTRA_MODO, "SUCESSOR_ATRASO": "15000"})
        chave(Edicao=OUTRA_MODO)
        self.trocar_arquivo(cena, SUCESSOR_FALSO)
        cena.esperar_evento(1006, segundos=PRAZO_TROCA)
        self.assertTrue(esperar(lambda: not vivo(navegador), 10), "the old kiosk is still open")
        cena.pids += [p for p in cena.vigias() if p != antigo]
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 1 or not vivo(antigo), 14),
                         "before the successor took over: %s, old watchman alive: %s" % (cena.inicios(), vivo(antigo)))
        self.assertTrue(esperar(lambda: self.sucessores(cena), 15), "the successor never took its names")
        self.assertTrue(esperar(lambda: not vivo(antigo), 15), "the old watchman still runs")
        self.assertEqual(len(cena.inicios()), 1, "the old edition's kiosk was opened again: %s" % cena.inicios())
        self.assertNotEqual(executor("--vigia", MODO).returncode, 0, "the old edition's watchman runs")

    def test_outra_edicao_sem_vigia_deixa_so_o_seu_quiosque(self):
        # The other edition's package says VIGIA=0: its watchman closes this
        # edition's kiosk, opens its own and ends at once, with 0. That is a
        # hand-over done: the old watchman ends too, and never reopens its own.
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena)
        instalador = Instalador(cena)
        chave(Edicao=OUTRA_MODO, Argumentos=OUTRA_MODO + " loja-47", Vigia="0")
        self.trocar_arquivo(cena, OUTRA_EDICAO)
        instalador.soltar()
        self.assertTrue(esperar(lambda: not vivo(antigo), PRAZO_TROCA), "the old watchman still runs")
        self.assertTrue(cena.esperar_inicios(2, 30), "the new edition's kiosk never opened")
        pid, argumentos = cena.inicios()[1]
        self.assertEqual(argumentos[0], "--user-data-dir=" + perfil_de(cena, OUTRA_MODO))
        # Past the old watchman's 10 s of waiting for names that never come.
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 2, 15), cena.inicios())
        ids = [e[0] for e in cena.eventos()]
        self.assertEqual((ids.count(1006), ids.count(1007)), (1, 1), cena.eventos())
        for modo in (MODO, OUTRA_MODO):
            self.assertNotEqual(executor("--vigia", modo).returncode, 0, "a watchman of %s runs" % modo)
        self.assertTrue(vivo(pid))
        self.assertEqual(len(quiosques_visiveis()), 1, quiosques_visiveis())

    def test_sucessor_de_outra_edicao_para_o_vigia_que_ficou(self):
        # A watchman of this edition guards on (a hand-over it gave up on,
        # or one started by hand) when the other edition's starts as a
        # successor: that one stops it, then closes its kiosk, so that it is
        # not reopened beside the new edition's.
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena)
        chave(Edicao=OUTRA_MODO, Argumentos=OUTRA_MODO + " loja-47")
        outro = cena.raiz + r"\outra\Vestrano-Vigia.exe"
        Cena.copiar(OUTRA_EDICAO, outro)
        cena.iniciar_vigia(["reiniciado", OUTRA_MODO, "loja-47"], programa=outro)
        self.assertTrue(esperar(lambda: not vivo(antigo), 20), "the old edition's watchman still runs")
        self.assertIn(1002, [e[0] for e in cena.eventos(antigo)])
        self.assertTrue(esperar(lambda: not vivo(navegador), 10), "the old kiosk is still open")
        self.assertTrue(cena.esperar_inicios(2, 30), "the new edition's kiosk never opened")
        self.assertFalse(esperar(lambda: len(cena.inicios()) > 2, 5), cena.inicios())
        self.assertEqual(cena.inicios()[1][1][0], "--user-data-dir=" + perfil_de(cena, OUTRA_MODO))

    def test_remocao_interrompida_conta_de_novo(self):
        # File and key gone for 20 s, the key back for a look, then gone
        # again for 20 s: two removals shorter than REMOCAO, never one that
        # lasted it. (A fleet's uninstall, an install that put the key back,
        # and another uninstall.)
        cena = self.nova_cena()
        antigo, navegador = self.iniciar(cena)
        guardado = cena.raiz + r"\guardado.exe"
        os.rename(unix(cena.vigia), unix(guardado))
        chave()
        self.assertFalse(esperar(lambda: not vivo(antigo), 20), "ended within the first 20 s")
        chave(Edicao=MODO, Argumentos="totem loja-12", Vigia="1")
        self.assertFalse(esperar(lambda: not vivo(antigo), SEM_TROCA), "ended with the key back")
        chave()
        self.assertFalse(esperar(lambda: not vivo(antigo), 20),
                         "ended: the removal was counted from its first sight, not its second")
        self.assertNotIn(1008, [e[0] for e in cena.eventos()])
        os.rename(unix(guardado), unix(cena.vigia))
        chave(Edicao=MODO, Argumentos="totem loja-12", Vigia="1")

    def test_produto_removido_ou_sem_vigia_termina_e_deixa_o_quiosque(self):
        casos = [
            # (what the uninstall or the repair leaves, the event, its texts)
            ("removido", 1008),
            ("vigia=0", 1007),
        ]
        for caso, id in casos:
            with self.subTest(caso), self.nova_cena() as cena:
                vigia, navegador = self.iniciar(cena)
                if caso == "removido":
                    os.remove(unix(cena.vigia))
                    chave()
                else:
                    chave(Vigia="0")
                if caso == "removido":
                    # A fleet that supersedes a package uninstalls, then
                    # installs, in two runs: a removal is only believed
                    # once it has lasted REMOCAO seconds.
                    self.assertFalse(esperar(lambda: not vivo(vigia), REMOCAO - 10),
                                     "ended before the removal lasted: %s\n%s" % (cena.eventos(), cena.fim_do_rastro(40)))
                    self.assertTrue(esperar(lambda: not vivo(vigia), 10 + PRAZO_TROCA), "the watchman still runs")
                else:
                    self.assertTrue(esperar(lambda: not vivo(vigia), PRAZO_TROCA), "the watchman still runs")
                fim = cena.eventos()[-1]
                self.assertEqual(fim[:2], (id, 4), (cena.eventos(), executor("--vivo", str(vigia)).returncode,
                                                    cena.fim_do_rastro()))
                self.assertEqual(fim[2], [VERSAO, cena.vigia] if id == 1008 else [VERSAO])
                # The kiosk left as it is, and nobody reopens it.
                self.assertTrue(vivo(navegador))
                self.assertNotEqual(executor("--vigia", MODO).returncode, 0, "a watchman runs")
                self.assertEqual(executor("--encerrar", str(navegador), "msedge.exe").returncode, 0)
                self.assertFalse(esperar(lambda: len(cena.inicios()) > 1, 5), cena.inicios())

    def test_outra_edicao_fecha_o_quiosque_e_abre_o_seu(self):
        casos = [
            # (Argumentos that the other edition's package wrote, the page its kiosk opens)
            (OUTRA_MODO + " loja-47", "https://loja-47.%s/%s" % (DOMINIO, OUTRA_MODO)),
            # None written (an empty ARGUMENTOS): the edition's own page, not the other edition's arguments
            (None, endereco_padrao(OUTRA_MODO)),
        ]
        for argumentos, endereco in casos:
            with self.subTest(argumentos=argumentos), self.nova_cena() as cena:
                antigo, navegador = self.iniciar(cena)
                # The install, as the installer makes it: key and file while it runs.
                instalador = Instalador(cena)
                chave(Edicao=OUTRA_MODO, Argumentos=argumentos)
                self.trocar_arquivo(cena, OUTRA_EDICAO)
                instalador.soltar()
                self.assertTrue(esperar(lambda: not vivo(antigo), PRAZO_TROCA), "the old watchman still runs")
                cena.pids += [p for p in cena.vigias() if p != antigo]
                # Polled: a look at the process under load may answer before its trace is all read.
                troca = esperar(lambda: [e for e in cena.eventos(antigo) if e[0] == 1006], 10)
                self.assertEqual([e[1:] for e in troca or []], [(4, [MODO, OUTRA_MODO, VERSAO, VERSAO])],
                                 cena.eventos())
                # Its kiosk closed, as a person's close; the other edition's opened.
                self.assertTrue(esperar(lambda: not vivo(navegador), 10), "the old kiosk is still open")
                self.assertTrue(cena.esperar_inicios(2, 30), "the new edition's kiosk never opened")
                pid, argumentos_do_novo = cena.inicios()[1]
                self.assertEqual(argumentos_do_novo[0], "--user-data-dir=" + perfil_de(cena, OUTRA_MODO))
                self.assertEqual(argumentos_do_novo[-1].split("--app=")[-1], endereco)
                self.assertEqual(executor("--vigia", OUTRA_MODO).returncode, 0, "no watchman of the new edition")
                self.assertNotEqual(executor("--vigia", MODO).returncode, 0, "the old edition's watchman runs")
                self.assertTrue(esperar(lambda: len(quiosques_visiveis()) == 1 and vivo(pid), 20),
                                "not one kiosk: %s" % quiosques_visiveis())
                self.assertFalse(esperar(lambda: len(cena.inicios()) > 2, 3), cena.inicios())


if __name__ == "__main__":
    unittest.main(verbosity=2)
