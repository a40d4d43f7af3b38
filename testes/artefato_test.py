#!/usr/bin/python3
"""Checks the built executable's identity: machine, subsystem, imports,
no manifest, the icon group and the version block, all under 0x0416.

    artefato_test.py EXE [major.minor.patch]   (the version: 1.0.0 unless given)

The launcher (Vestrano-Autoatendimento.exe) imports no user32: it loads it
only to show a notice. The watchman (Vestrano-Vigia.exe) waits on windows
all its life and imports it. The pilot-PC check (Vestrano-Verificacao.exe)
is a console program; it reads shortcuts through the shell (KnownDLLs
only), and loads version.dll, wintrust.dll and msi.dll from the system
folder rather than importing them."""
import os
import re
import struct
import sys
import unittest

import pefile

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXE = None
VERSAO = (1, 0, 0)  # major, minor, patch; the block carries them and a 0
LINGUA = 0x0416
TAMANHOS_BITMAP = [16, 20, 24, 32, 40, 48, 64, 128]
DLLS_DO_SISTEMA = {"kernel32.dll", "msvcrt.dll", "ntdll.dll", "advapi32.dll", "kernelbase.dll"}
GUI, CONSOLE = pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"], pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]
# Each program's own names in its version block, what else it may import, and its subsystem.
PROGRAMAS = {
    "Vestrano-Autoatendimento": ("Vestrano Autoatendimento", set(), GUI),
    "Vestrano-Vigia": ("Vestrano Autoatendimento (vigia)", {"user32.dll"}, GUI),
    "Vestrano-Verificacao": ("Vestrano Autoatendimento (verificação)", {"user32.dll", "shell32.dll", "ole32.dll"},
                             CONSOLE),
}


def programa():
    nome = EXE.replace("\\", "/").rsplit("/", 1)[-1]
    return nome[:-4] if nome.lower().endswith(".exe") else nome


def recursos(pe):
    """(type, name, language, data) of every resource."""
    for tipo in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for nome in tipo.directory.entries:
            for lingua in nome.directory.entries:
                d = lingua.data.struct
                yield tipo.id, nome.id, lingua.id, pe.get_data(d.OffsetToData, d.Size)


class Artefato(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE)
        cls.recursos = list(recursos(cls.pe))

    def do_tipo(self, tipo):
        return {nome: dados for t, nome, _, dados in self.recursos if t == tipo}

    def test_x86_64_e_subsistema(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"])
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, PROGRAMAS[programa()][2])

    def test_importa_so_do_sistema(self):
        dlls = {e.dll.decode().lower() for e in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(dlls, DLLS_DO_SISTEMA | PROGRAMAS[programa()][1])
        self.assertFalse(hasattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT"))

    def test_sem_manifesto(self):
        self.assertEqual(self.do_tipo(pefile.RESOURCE_TYPE["RT_MANIFEST"]), {})

    def test_tudo_em_portugues_do_brasil(self):
        self.assertTrue(self.recursos)
        tabela = pefile.RESOURCE_TYPE["RT_MESSAGETABLE"]
        for tipo, nome, lingua, _ in self.recursos:
            if tipo != tabela:
                self.assertEqual(lingua, LINGUA, "resource %s/%s" % (tipo, nome))

    def test_tabela_de_eventos(self):
        # Only the watchman has one: Portuguese (Brazil), and the same as
        # language-neutral, which Windows finds whatever its own language.
        # (Wine's FormatMessage falls back to any language, so only the file
        # shows this.)
        tabelas = {lingua: dados for tipo, _, lingua, dados in self.recursos
                   if tipo == pefile.RESOURCE_TYPE["RT_MESSAGETABLE"]}
        if programa() != "Vestrano-Vigia":
            self.assertEqual(tabelas, {})
            return
        self.assertEqual(set(tabelas), {LINGUA, 0})
        self.assertEqual(tabelas[LINGUA], tabelas[0])
        # Its blocks: the ids of the events, a run each.
        blocos = struct.unpack_from("<I", tabelas[0])[0]
        ids = set()
        for b in range(blocos):
            primeiro, ultimo, _ = struct.unpack_from("<III", tabelas[0], 4 + 12 * b)
            ids |= set(range(primeiro, ultimo + 1))
        # Every id of the message table's source, and only those.
        with open(os.path.join(RAIZ, "resources", "vigia_eventos.mc"), encoding="utf-8") as f:
            fonte = {int(n, 0) for n in re.findall(r"^\s*MessageId\s*=\s*(\w+)", f.read(), re.M)}
        self.assertEqual(ids, fonte)

    def test_icone(self):
        grupos = self.do_tipo(pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
        self.assertEqual(list(grupos), [1])
        icones = self.do_tipo(pefile.RESOURCE_TYPE["RT_ICON"])
        reservado, tipo, n = struct.unpack_from("<HHH", grupos[1])
        self.assertEqual((reservado, tipo, n), (0, 1, 9))
        vistos = []
        for i in range(n):
            largura, altura, cores, _, planos, bits, tamanho, ident = struct.unpack_from("<BBBBHHIH", grupos[1], 6 + 14 * i)
            largura, altura = largura or 256, altura or 256
            self.assertEqual((largura, bits, cores), (altura, 32, 0))
            imagem = icones[ident]
            self.assertEqual(len(imagem), tamanho)
            if largura == 256:
                self.assertEqual(imagem[:8], b"\x89PNG\r\n\x1a\n")
            else:
                cabecalho, w, h2, _, bpp = struct.unpack_from("<IiiHH", imagem)
                self.assertEqual((cabecalho, w, h2, bpp), (40, largura, 2 * largura, 32))
            vistos.append(largura)
        self.assertEqual(sorted(vistos), TAMANHOS_BITMAP + [256])

    def test_bloco_de_versao(self):
        fixo = self.pe.VS_FIXEDFILEINFO[0]
        versao = (VERSAO[0] << 16 | VERSAO[1], VERSAO[2] << 16)
        texto = "%d.%d.%d.0" % VERSAO
        self.assertEqual((fixo.FileVersionMS, fixo.FileVersionLS), versao)
        self.assertEqual((fixo.ProductVersionMS, fixo.ProductVersionLS), versao)
        self.assertEqual(fixo.FileOS, 0x40004)
        self.assertEqual(fixo.FileType, 1)
        tabelas, traducoes = {}, []
        for info in self.pe.FileInfo[0]:
            for tabela in getattr(info, "StringTable", []):
                tabelas[tabela.LangID.decode()] = {k.decode(): v.decode() for k, v in tabela.entries.items()}
            for var in getattr(info, "Var", []):
                traducoes.append(var.entry.get(b"Translation"))
        self.assertEqual(list(tabelas), ["041604b0"])
        self.assertEqual(traducoes, ["0x0416 0x04b0"])
        campos = tabelas["041604b0"]
        self.assertEqual({k: v for k, v in campos.items() if k not in ("CompanyName", "LegalCopyright")}, {
            "FileDescription": PROGRAMAS[programa()][0],
            "FileVersion": texto,
            "InternalName": programa(),
            "OriginalFilename": programa() + ".exe",
            "ProductName": "Vestrano-Autoatendimento",
            "ProductVersion": texto,
        })
        self.assertIn("Vestrano", campos["CompanyName"])
        self.assertIn("Vestrano", campos["LegalCopyright"])


if __name__ == "__main__":
    # artefato_test.py EXE [major.minor.patch]
    EXE = sys.argv.pop(1)
    if len(sys.argv) > 1 and sys.argv[1][:1].isdigit():
        VERSAO = tuple(int(n) for n in sys.argv.pop(1).split("."))
    unittest.main(verbosity=2)
