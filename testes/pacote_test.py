#!/usr/bin/python3
"""The release's packages, installed and removed by Wine's msiexec.

scripts/release builds them here: version N of each edition signed with a
throwaway certificate authority made by openssl, and N+1 of one edition.
Each test starts from a prefix with no Vestrano product installed.

Needs WINEPREFIX (a throwaway prefix, as scripts/test sets it), VESTRANO_BIN
(the Windows helpers) and VESTRANO_DOMINIO.
"""
import getpass
import glob
import hashlib
import os
import shutil
import subprocess
import tempfile
import unittest

import pefile

from instalacao import UPGRADE_CODE, desinstalar_tudo, executor, instalados, msiexec, pastas_de_atalhos
from prefixo import esperar, ler_registro, unix

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ["VESTRANO_BIN"]
DOMINIO = os.environ["VESTRANO_DOMINIO"]

# N+1's patch is Windows Installer's largest: the versions it replaces end
# below 1.1.0, not at 1.0.65536, which no Upgrade row can hold.
N, N1 = "1.0.0", "1.0.65535"
INSTALADO = r"C:\Program Files\Vestrano\Vestrano-Autoatendimento.exe"
VIGIA = r"C:\Program Files\Vestrano\Vestrano-Vigia.exe"
ATALHO = "Vestrano Autoatendimento.lnk"
ATALHO_PARAR = "Parar o Vestrano Autoatendimento.lnk"
EDGE = r"C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe"
PERFIL = r"C:\users\%s\AppData\Local\Vestrano\navegador-totem"
CHAVE = r"HKLM\Software\Vestrano"
# The package's settings, which the watchman reads.
CHAVE_DO_PACOTE = CHAVE + r"\Autoatendimento"
# The watchman's Event Log source, which the package registers.
FONTE = r"SYSTEM\CurrentControlSet\Services\EventLog\Application\Vestrano Autoatendimento"
DETECCAO = "Detectar-Vestrano.ps1"
SENHA = 'senha de teste ç "x"'


def produtos():
    return [(nome, versao) for _, nome, versao in instalados()]


def produto_codigos():
    return [codigo for codigo, _, _ in instalados()]


def ler(caminho):
    with open(caminho, "rb") as f:
        return f.read()


def atalho(arquivo):
    """Target and arguments of a shortcut, read by lnkinfo (liblnk-utils)."""
    saida = subprocess.run(["lnkinfo", arquivo], capture_output=True, check=True).stdout.decode("utf-8")
    campos = {}
    for linha in saida.splitlines():
        nome, _, valor = linha.strip().partition(":")
        if valor:
            campos.setdefault(nome.strip(), valor[1:].lstrip("\t"))
    return campos.get("Local path"), campos.get("Command line arguments", "")


def registro_existe(chave):
    return subprocess.run(["wine", "reg", "query", chave], capture_output=True).returncode == 0


def valores_do_registro(chave):
    """{name: (type, data)} of a key's values, as reg query prints them; None without the key."""
    r = subprocess.run(["wine", "reg", "query", chave], capture_output=True)
    if r.returncode != 0:
        return None
    valores = {}
    for linha in r.stdout.decode("utf-8", "replace").splitlines():
        partes = linha.strip().split("    ")
        if len(partes) == 3 and partes[1].startswith("REG_"):
            valores[partes[0]] = (partes[1], partes[2])
    return valores


def do_pacote(nome):
    """(type, data) of a value in the package's key; None when absent."""
    return (valores_do_registro(CHAVE_DO_PACOTE) or {}).get(nome)


def foto(pasta):
    """Every file and folder below `pasta`, with its bytes' digest (a
    difference then reads as names, not as megabytes of bytes)."""
    achados = {}
    for raiz, pastas, arquivos in os.walk(pasta):
        for nome in pastas:
            achados[os.path.relpath(os.path.join(raiz, nome), pasta)] = None
        for nome in arquivos:
            achados[os.path.relpath(os.path.join(raiz, nome), pasta)] = hashlib.sha256(
                ler(os.path.join(raiz, nome))).hexdigest()
    return achados


def versao_do_arquivo(caminho):
    """The file version in an executable's version block, "X.Y.Z.W"."""
    fixo = pefile.PE(caminho).VS_FIXEDFILEINFO[0]
    return "%d.%d.%d.%d" % (fixo.FileVersionMS >> 16, fixo.FileVersionMS & 0xFFFF,
                            fixo.FileVersionLS >> 16, fixo.FileVersionLS & 0xFFFF)


def tabela(msi, nome):
    saida = subprocess.run(["msiinfo", "export", msi, nome], capture_output=True, check=True).stdout
    return [linha.split("\t") for linha in saida.decode("utf-8", "replace").splitlines()[3:]]


class Pacotes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.obra = tempfile.mkdtemp(prefix="vestrano-pacotes.")
        cls.certificados()
        # Run from another folder, with the certificate and the output named
        # relative to it: both are the caller's, not the repository's.
        ambiente = dict(os.environ, VESTRANO_CERTIFICADO="cs.p12", VESTRANO_CERTIFICADO_SENHA=SENHA)
        cls.release = os.path.join(cls.obra, "release")
        cls.release_n1 = os.path.join(cls.obra, "release-n1")
        cls.antes_no_repositorio = set(os.listdir(RAIZ))
        cls.executar_release(["--saida", "release"], ambiente, cwd=cls.obra)
        cls.executar_release(["--versao", N1, "--edicoes", "totem", "--saida", cls.release_n1])
        # The packages go into the prefix, where msiexec reads them as C:\pacotes\...
        os.makedirs(unix(r"C:\pacotes"), exist_ok=True)
        for msi in glob.glob(os.path.join(cls.obra, "release*", "*.msi")):
            shutil.copy(msi, unix(r"C:\pacotes"))
        # The stand-in browser where Wine's own ProgramFiles(x86) puts Edge.
        os.makedirs(os.path.dirname(unix(EDGE)), exist_ok=True)
        shutil.copy(os.path.join(BIN, "gravador.exe"), unix(EDGE))
        pastas = pastas_de_atalhos()
        cls.pastas_comuns = [unix(p) for p in pastas[:2]]
        cls.pastas_do_usuario = [unix(p) for p in pastas[2:]]
        cls.usuario = getpass.getuser()  # Wine names the profile folder after the Unix user

    @classmethod
    def tearDownClass(cls):
        cls.desinstalar_tudo()
        shutil.rmtree(os.path.dirname(os.path.dirname(unix(EDGE))), ignore_errors=True)
        shutil.rmtree(unix(r"C:\pacotes"), ignore_errors=True)
        shutil.rmtree(cls.obra, ignore_errors=True)

    @classmethod
    def certificados(cls):
        """A throwaway certificate authority and a code-signing certificate issued by it."""
        o = cls.obra

        def openssl(*argumentos, **outros):
            subprocess.run(["openssl", *argumentos], check=True, capture_output=True, **outros)

        cls.ca = os.path.join(o, "ca.pem")
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", os.path.join(o, "ca.key"),
                "-out", cls.ca, "-days", "2", "-subj", "/CN=Vestrano Teste CA",
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", os.path.join(o, "cs.key"),
                "-out", os.path.join(o, "cs.csr"), "-subj", "/CN=Vestrano Teste/O=Vestrano")
        with open(os.path.join(o, "ext"), "w") as f:
            f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
        openssl("x509", "-req", "-in", os.path.join(o, "cs.csr"), "-CA", cls.ca, "-CAkey", os.path.join(o, "ca.key"),
                "-CAcreateserial", "-days", "2", "-extfile", os.path.join(o, "ext"), "-out", os.path.join(o, "cs.pem"))
        cls.p12 = os.path.join(o, "cs.p12")
        openssl("pkcs12", "-export", "-inkey", os.path.join(o, "cs.key"), "-in", os.path.join(o, "cs.pem"),
                "-certfile", cls.ca, "-out", cls.p12, "-passout", "env:SENHA", env=dict(os.environ, SENHA=SENHA))

    @classmethod
    def executar_release(cls, argumentos, ambiente=None, cwd=None):
        r = subprocess.run([os.path.join(RAIZ, "scripts", "release"), *argumentos], capture_output=True,
                           env=ambiente or dict(os.environ), cwd=cwd)
        if r.returncode != 0:
            raise AssertionError("scripts/release %s failed:\n%s" % (argumentos, r.stderr.decode()))
        return r

    @staticmethod
    def desinstalar_tudo():
        desinstalar_tudo()

    def setUp(self):
        self.desinstalar_tudo()
        self.assertEqual(produtos(), [])

    def pacote(self, modo, versao=N):
        return r"C:\pacotes\Vestrano-Autoatendimento-%s-%s.msi" % (modo, versao)

    def atalhos(self):
        """Where each shortcut is: Windows puts a per-machine package's shortcuts in
        the all-users folders; Wine 8's msiexec puts them in the user's own."""
        achados = []
        for comum, do_usuario in zip(self.pastas_comuns, self.pastas_do_usuario):
            copias = [p for p in (os.path.join(comum, ATALHO), os.path.join(do_usuario, ATALHO)) if os.path.exists(p)]
            self.assertLessEqual(len(copias), 1, copias)
            achados.append(copias[0] if copias else None)
        return achados

    def atalho_parar(self):
        """The Start menu's stop shortcut, where either msiexec puts it; None when absent."""
        copias = [os.path.join(p, ATALHO_PARAR) for p in (self.pastas_comuns[0], self.pastas_do_usuario[0])]
        copias = [p for p in copias if os.path.exists(p)]
        self.assertLessEqual(len(copias), 1, copias)
        return copias[0] if copias else None

    def iniciar_pelo_atalho(self, arquivo):
        """Starts what the shortcut starts; gives the arguments that the browser received."""
        alvo, argumentos = atalho(arquivo)
        registros = tempfile.mkdtemp(dir=unix("C:\\"))
        windows_registros = "C:\\" + os.path.basename(registros)
        os.environ["GRAVADOR_PASTA"] = windows_registros
        try:
            self.assertEqual(executor("--linha", '"%s" %s' % (alvo, argumentos)).returncode, 0)
            gravados = esperar(lambda: glob.glob(os.path.join(registros, "*.bin")), 30)
        finally:
            del os.environ["GRAVADOR_PASTA"]
        self.assertEqual(len(gravados), 1, gravados)
        _, recebidos = ler_registro(gravados[0])
        shutil.rmtree(registros)
        return recebidos

    def test_instala_cada_edicao_com_argumentos(self):
        casos = [
            ("totem", "totem loja-12", "https://loja-12.%s/totem" % DOMINIO),
            ("balanca", "url https://loja-12.%s/balança?operador=João" % DOMINIO,
             "https://loja-12.%s/balança?operador=João" % DOMINIO),
        ]
        for modo, argumentos, endereco in casos:
            with self.subTest(modo=modo):
                self.desinstalar_tudo()
                # VIGIA=0: the shortcuts start the launcher, which this test runs.
                self.assertEqual(msiexec('/i %s /qn VIGIA=0 ARGUMENTOS="%s"' % (self.pacote(modo), argumentos)), 0)
                self.assertEqual(produtos(), [("Vestrano Autoatendimento (%s)" % modo, N)])
                self.assertEqual(ler(unix(INSTALADO)),
                                 ler(os.path.join(self.release, modo, "Vestrano-Autoatendimento.exe")))
                menu, entrada = self.atalhos()
                for arquivo in (menu, entrada):
                    self.assertIsNotNone(arquivo)
                    self.assertEqual(atalho(arquivo), (INSTALADO, argumentos))
                # The icon of the installed-programs entry (ARPPRODUCTICON), kept by Windows Installer.
                codigo, = produto_codigos()
                self.assertEqual(ler(unix(r"C:\windows\Installer\%s\vestrano.ico" % codigo)),
                                 ler(os.path.join(RAIZ, "resources", "vestrano.ico")))
                recebidos = self.iniciar_pelo_atalho(entrada)
                self.assertEqual(recebidos[-1], endereco)
                self.assertIn("--kiosk", recebidos)

    def test_argumentos_com_aspas(self):
        # Windows's msiexec reads "" inside a quoted value as one quote; Wine 8's
        # drops every quote from a property's value. What Wine gives is checked,
        # and that the package itself adds nothing: the shortcuts' Arguments are
        # the formatted property alone.
        argumentos = 'url "https://loja-12.%s/ação x"' % DOMINIO
        linha = '/i %s /qn ARGUMENTOS="%s"' % (self.pacote("totem"), argumentos.replace('"', '""'))
        self.assertEqual(msiexec(linha), 0)
        for arquivo in self.atalhos():
            self.assertEqual(atalho(arquivo), (VIGIA, argumentos.replace('"', "")))
        msi = os.path.join(self.release, os.path.basename(self.pacote("totem").replace("\\", "/")))
        self.assertEqual({linha[0]: linha[5] for linha in tabela(msi, "Shortcut")},
                         {"AtalhoMenu": "[ARGUMENTOS]", "AtalhoEntrada": "[ARGUMENTOS]", "AtalhoMenuVigia": "[ARGUMENTOS]",
                          "AtalhoEntradaVigia": "[ARGUMENTOS]"})

    def test_sem_argumentos_abre_a_pagina_da_edicao(self):
        self.assertEqual(msiexec("/i %s /qn VIGIA=0" % self.pacote("balanca")), 0)
        _, entrada = self.atalhos()
        self.assertEqual(atalho(entrada), (INSTALADO, ""))
        self.assertEqual(self.iniciar_pelo_atalho(entrada)[-1], "https://%s/app?modo=balanca" % DOMINIO)

    def test_vigia_por_padrao_e_vigia_0(self):
        # By default the shortcuts start the watchman, and nothing in the
        # Start menu stops it (a customer who reached the menu would);
        # the watchman keeps the screen on, renews the kiosk at 03:30 and
        # starts it afresh 5 minutes after a customer.
        self.assertEqual(msiexec('/i %s /qn ARGUMENTOS="totem loja-12"' % self.pacote("totem")), 0)
        for nome, valor in (("Vigia", "1"), ("Tela", "1"), ("Renovar", "03:30"), ("Ocioso", "5")):
            self.assertEqual(do_pacote(nome), ("REG_SZ", valor), nome)
        self.assertEqual(ler(unix(VIGIA)), ler(os.path.join(self.release, "totem", "Vestrano-Vigia.exe")))
        for arquivo in self.atalhos():
            self.assertEqual(atalho(arquivo), (VIGIA, "totem loja-12"))
        self.assertIsNone(self.atalho_parar())
        # VIGIA=0: the launcher, as before the watchman.
        self.desinstalar_tudo()
        self.assertEqual(msiexec('/i %s /qn VIGIA=0 ARGUMENTOS="totem loja-12"' % self.pacote("totem")), 0)
        for arquivo in self.atalhos():
            self.assertEqual(atalho(arquivo), (INSTALADO, "totem loja-12"))
        self.assertIsNone(self.atalho_parar())
        # An upgrade without VIGIA keeps VIGIA=0.
        self.assertEqual(msiexec("/i %s /qn" % self.pacote("totem", N1)), 0)
        for arquivo in self.atalhos():
            self.assertEqual(atalho(arquivo), (INSTALADO, "totem loja-12"))
        self.assertIsNone(self.atalho_parar())

    def test_o_que_o_pc_recebeu_fica_ate_ser_mudado(self):
        # AO_ENTRAR, VIGIA, TELA, RENOVAR and OCIOSO are the PC's: kept across
        # editions and versions, up or down, when not given again;
        # ARGUMENTOS is the edition's.
        passos = [
            ('/i %s /qn AO_ENTRAR=0 VIGIA=0 TELA=0 RENOVAR=05:15 OCIOSO=2 ARGUMENTOS="totem loja-12"'
             % self.pacote("totem"),
             "totem loja-12", "totem", N),
            ("/i %s /qn" % self.pacote("balanca"), "", "balanca", N),  # another edition, nothing repeated
            ("/i %s /qn" % self.pacote("totem", N1), "", "totem", N1),  # back, and a newer version
            ("/i %s /qn" % self.pacote("totem", N), "", "totem", N),  # back to the older version
        ]
        for linha, argumentos, edicao, versao in passos:
            with self.subTest(linha=linha):
                self.assertEqual(msiexec(linha), 0)
                # What a fleet's detection rule reads: the edition and the version installed.
                self.assertEqual((do_pacote("Edicao"), do_pacote("Versao")), (("REG_SZ", edicao), ("REG_SZ", versao)))
                menu, entrada = self.atalhos()
                self.assertIsNone(entrada, "a Startup shortcut although AO_ENTRAR=0")
                self.assertEqual(atalho(menu), (INSTALADO, argumentos))
                self.assertIsNone(self.atalho_parar())
                # What the watchman reads.
                for nome, valor in (("Vigia", "0"), ("Tela", "0"), ("Renovar", "05:15"), ("Ocioso", "2")):
                    self.assertEqual(do_pacote(nome), ("REG_SZ", valor), nome)
        # Given again, the new value wins; RENOVAR=nunca and OCIOSO=0, not
        # given again, are kept.
        self.desinstalar_tudo()
        self.assertEqual(msiexec("/i %s /qn AO_ENTRAR=0 VIGIA=0 TELA=0 RENOVAR=nunca OCIOSO=0" % self.pacote("totem")), 0)
        self.assertEqual((do_pacote("Renovar"), do_pacote("Ocioso")), (("REG_SZ", "nunca"), ("REG_SZ", "0")))
        self.assertEqual(msiexec("/i %s /qn AO_ENTRAR=1 VIGIA=1 TELA=1" % self.pacote("totem", N1)), 0)
        for arquivo in self.atalhos():
            self.assertEqual(atalho(arquivo), (VIGIA, ""))
        self.assertIsNone(self.atalho_parar())
        for nome, valor in (("Vigia", "1"), ("Tela", "1"), ("Renovar", "nunca"), ("Ocioso", "0")):
            self.assertEqual(do_pacote(nome), ("REG_SZ", valor), nome)

    def test_ao_entrar_0_sem_atalho_de_inicializacao(self):
        self.assertEqual(msiexec("/i %s /qn AO_ENTRAR=0" % self.pacote("totem")), 0)
        menu, entrada = self.atalhos()
        self.assertIsNotNone(menu)
        self.assertIsNone(entrada)

    def test_versao_nova_substitui_e_a_anterior_volta(self):
        self.assertEqual(msiexec('/i %s /qn ARGUMENTOS="totem loja-12"' % self.pacote("totem", N)), 0)
        self.assertEqual(msiexec("/i %s /qn" % self.pacote("totem", N1)), 0)
        self.assertEqual(produtos(), [("Vestrano Autoatendimento (totem)", N1)])
        novo = ler(os.path.join(self.release_n1, "totem", "Vestrano-Autoatendimento.exe"))
        self.assertEqual(ler(unix(INSTALADO)), novo)
        # An upgrade without ARGUMENTOS keeps the PC's arguments.
        for arquivo in self.atalhos():
            self.assertEqual(atalho(arquivo), (VIGIA, "totem loja-12"))

        # Back to N, a fleet's rollback: N+1 removed, N installed with N's
        # own executables (not N+1's, which the file version rules would
        # keep were N's installed first), and the arguments still kept.
        self.assertEqual(msiexec("/i %s /qn" % self.pacote("totem", N)), 0)
        self.assertEqual(produtos(), [("Vestrano Autoatendimento (totem)", N)])
        for instalado, nome in ((INSTALADO, "Vestrano-Autoatendimento.exe"), (VIGIA, "Vestrano-Vigia.exe")):
            self.assertEqual(versao_do_arquivo(unix(instalado)), N + ".0", nome)
            self.assertEqual(ler(unix(instalado)), ler(os.path.join(self.release, "totem", nome)), nome)
        for arquivo in self.atalhos():
            self.assertEqual(atalho(arquivo), (VIGIA, "totem loja-12"))
        self.assertEqual(do_pacote("Argumentos"), ("REG_SZ", "totem loja-12"))

    def test_outra_edicao_substitui(self):
        self.assertEqual(msiexec('/i %s /qn RENOVAR=05:15 ARGUMENTOS="totem loja-12"' % self.pacote("totem")), 0)
        self.assertEqual(msiexec('/i %s /qn RENOVAR=23:05 ARGUMENTOS="balanca loja-7"' % self.pacote("balanca")), 0)
        self.assertEqual(produtos(), [("Vestrano Autoatendimento (balanca)", N)])
        self.assertEqual(ler(unix(INSTALADO)), ler(os.path.join(self.release, "balanca", "Vestrano-Autoatendimento.exe")))
        for arquivo in self.atalhos():  # given again: the new arguments, and the new time
            self.assertEqual(atalho(arquivo), (VIGIA, "balanca loja-7"))
        self.assertEqual(do_pacote("Renovar"), ("REG_SZ", "23:05"))

    def test_desinstalar_nao_deixa_nada_mas_guarda_o_perfil(self):
        self.assertEqual(msiexec('/i %s /qn VIGIA=0 TELA=0 ARGUMENTOS="totem loja-12"' % self.pacote("totem")), 0)
        for nome in ("Edicao", "Versao", "Argumentos", "Vigia", "Tela", "Renovar"):
            self.assertIsNotNone(do_pacote(nome), nome)
        _, entrada = self.atalhos()
        self.iniciar_pelo_atalho(entrada)  # the launcher makes the edition's profile folder
        perfil = unix(PERFIL % self.usuario)
        self.assertTrue(os.path.isdir(perfil), perfil)
        codigo, = produto_codigos()

        self.assertEqual(msiexec("/x %s /qn" % codigo), 0)
        self.assertEqual(produtos(), [])
        self.assertFalse(os.path.exists(os.path.dirname(unix(INSTALADO))))
        self.assertEqual(self.atalhos(), [None, None])
        self.assertIsNone(self.atalho_parar())
        self.assertFalse(registro_existe(CHAVE))
        self.assertFalse(registro_existe(r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\%s" % codigo))
        self.assertTrue(os.path.isdir(perfil), "the browser profile is the store's data")

    def test_registra_a_fonte_de_eventos(self):
        # Registered at install (only an administrator can), kept through an
        # upgrade and a rollback, removed at uninstall with its key.
        aplicativos = r"HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application"
        havia = registro_existe(aplicativos)
        self.assertIsNone(valores_do_registro("HKLM\\" + FONTE))
        esperado = {"EventMessageFile": ("REG_EXPAND_SZ", VIGIA), "TypesSupported": ("REG_DWORD", "0x7")}
        self.assertEqual(msiexec('/i %s /qn VIGIA=0 ARGUMENTOS="totem loja-12"' % self.pacote("totem")), 0)
        self.assertEqual(valores_do_registro("HKLM\\" + FONTE), esperado)
        self.assertEqual(msiexec("/i %s /qn" % self.pacote("totem", N1)), 0)
        self.assertEqual(valores_do_registro("HKLM\\" + FONTE), esperado)
        self.assertEqual(msiexec("/i %s /qn" % self.pacote("totem", N)), 0)
        self.assertEqual(produtos(), [("Vestrano Autoatendimento (totem)", N)])
        self.assertEqual(valores_do_registro("HKLM\\" + FONTE), esperado)
        codigo, = produto_codigos()
        self.assertEqual(msiexec("/x %s /qn" % codigo), 0)
        self.assertIsNone(valores_do_registro("HKLM\\" + FONTE))
        self.assertEqual(registro_existe(aplicativos), havia)  # the log's own key is not ours to remove

    def test_script_de_deteccao_ao_lado_dos_pacotes(self):
        # The file that the release places is the repository's, ASCII (so
        # PowerShell 5.1 reads it alike with or without a byte-order mark).
        for pasta in (self.release, self.release_n1):
            with self.subTest(pasta=os.path.basename(pasta)):
                dados = ler(os.path.join(pasta, DETECCAO))
                self.assertEqual(dados, ler(os.path.join(RAIZ, "instalador", DETECCAO)))
                dados.decode("ascii")
                self.assertIn(b"'Vestrano Autoatendimento'", dados)

    def test_pacote_declarado(self):
        msi = os.path.join(self.release, "Vestrano-Autoatendimento-totem-%s.msi" % N)
        propriedades = {linha[0]: linha[1] for linha in tabela(msi, "Property")}
        self.assertEqual(propriedades["ALLUSERS"], "1")
        self.assertEqual(propriedades["ProductLanguage"], "1046")
        self.assertEqual(propriedades["Manufacturer"], "Vestrano")
        self.assertEqual(propriedades["UpgradeCode"], UPGRADE_CODE)
        self.assertEqual(propriedades["ARPPRODUCTICON"], "vestrano.ico")
        # No defaults in the table: "not given" must be told apart from given,
        # so that the installed values are kept (TELA's and VIGIA's 1 and
        # RENOVAR's 03:30 come after the search, from TelaPadrao, VigiaPadrao
        # and RenovarPadrao); unset ARGUMENTOS: the shortcuts have no arguments.
        for nome in ("ARGUMENTOS", "AO_ENTRAR", "VIGIA", "TELA", "RENOVAR"):
            self.assertNotIn(nome, propriedades)
        acoes = {l[0]: (l[2], l[3]) for l in tabela(msi, "CustomAction")}
        self.assertEqual((acoes["VigiaPadrao"], acoes["TelaPadrao"], acoes["RenovarPadrao"], acoes["OciosoPadrao"]),
                         (("VIGIA", "1"), ("TELA", "1"), ("RENOVAR", "03:30"), ("OCIOSO", "5")))
        diretorios = {linha[0]: linha[1:] for linha in tabela(msi, "Directory")}
        self.assertEqual(diretorios["PASTAVESTRANO"], ["ProgramFiles64Folder", "Vestrano"])
        self.assertEqual({linha[0]: linha[1] for linha in tabela(msi, "Shortcut")},
                         {"AtalhoMenu": "ProgramMenuFolder", "AtalhoEntrada": "StartupFolder",
                          "AtalhoMenuVigia": "ProgramMenuFolder", "AtalhoEntradaVigia": "StartupFolder"})
        resumo = subprocess.run(["msiinfo", "suminfo", msi], capture_output=True, check=True).stdout.decode()
        self.assertIn("Template: x64;1046", resumo)

    def test_tabelas_como_o_windows_le(self):
        """What Windows Installer enforces and Wine's msiexec does not: read in the tables."""
        for pasta, modo, versao in ((self.release, "totem", N), (self.release, "balanca", N),
                                    (self.release_n1, "totem", N1)):
            msi = os.path.join(pasta, "Vestrano-Autoatendimento-%s-%s.msi" % (modo, versao))
            propriedades = {l[0]: l[1] for l in tabela(msi, "Property")}
            acoes = {l[0]: l[1] for l in tabela(msi, "CustomAction")}
            ui = {l[0]: int(l[2]) for l in tabela(msi, "InstallUISequence")}
            execucao = {l[0]: int(l[2]) for l in tabela(msi, "InstallExecuteSequence")}
            arquivos = {l[0]: l for l in tabela(msi, "File")}
            with self.subTest(versao=versao, modo=modo, regra="secure properties"):
                publicas = {"ARGUMENTOS", "AO_ENTRAR", "VIGIA", "TELA", "RENOVAR", "OCIOSO"} | {
                    l[0] for l in tabela(msi, "AppSearch")} | {
                    l[6] for l in tabela(msi, "Upgrade")}
                self.assertLessEqual(publicas, set(propriedades["SecureCustomProperties"].split(";")))
            with self.subTest(versao=versao, modo=modo, regra="no reboot by the package itself"):
                # In the table, which a command line's REBOOT=... overrides; no action sets it.
                self.assertEqual(propriedades.get("REBOOT"), "ReallySuppress")
                self.assertNotIn("REBOOT", {l[2] for l in tabela(msi, "CustomAction")})
            with self.subTest(versao=versao, modo=modo, regra="custom actions in both sequences, before costing"):
                for acao in acoes:
                    self.assertEqual(ui[acao], execucao[acao], acao)
                    self.assertLess(ui[acao], ui["CostInitialize"], acao)
                    self.assertLess(execucao[acao], execucao["CostInitialize"], acao)
                # Each after what it reads: the installed value before the default.
                for antes, depois in (("AppSearch", "ManterArgumentos"), ("AppSearch", "ManterVigia"),
                                      ("ManterVigia", "VigiaPadrao"), ("AppSearch", "ManterTela"),
                                      ("ManterTela", "TelaPadrao"), ("AppSearch", "ManterRenovar"),
                                      ("ManterRenovar", "RenovarPadrao"), ("AppSearch", "ManterOcioso"),
                                      ("ManterOcioso", "OciosoPadrao"), ("AppSearch", "ManterAoEntrar"),
                                      ("ManterAoEntrar", "SemAtalhoDeEntrada")):
                    for sequencia in (ui, execucao):
                        self.assertLess(sequencia[antes], sequencia[depois], (antes, depois))
                self.assertLess(execucao["InstallValidate"], execucao["RemoveExistingProducts"])
                self.assertLess(execucao["RemoveExistingProducts"], execucao["InstallInitialize"])
            with self.subTest(versao=versao, modo=modo, regra="custom action types"):
                self.assertEqual(set(acoes.values()), {"51"})
            for chave, nome in (("Lancador", "Vestrano-Autoatendimento.exe"), ("Vigia", "Vestrano-Vigia.exe")):
                with self.subTest(versao=versao, modo=modo, regra="versioned file", arquivo=nome):
                    arquivo = arquivos[chave]
                    self.assertEqual(arquivo[4], versao_do_arquivo(os.path.join(pasta, modo, nome)))
                    self.assertEqual(arquivo[4], versao + ".0")
                    self.assertEqual(arquivo[5], "1046")
                    self.assertNotIn(chave, [l[0] for l in tabela(msi, "MsiFileHash")])
            with self.subTest(versao=versao, modo=modo, regra="code page"):
                saida = subprocess.run(["msiinfo", "export", msi, "_ForceCodepage"], capture_output=True,
                                       check=True).stdout.decode()
                self.assertEqual(saida.replace("\0", "").split(), ["1252", "_ForceCodepage"])
            registro = tabela(msi, "Registry")
            with self.subTest(versao=versao, modo=modo, regra="what each search reads"):
                # What the PC was given, read back from the package's own key in
                # the 64-bit view (18: a raw value, 64-bit), from a value that the
                # package writes there.
                locais = {l[0]: tuple(l[1:]) for l in tabela(msi, "RegLocator")}
                lidos = {l[0]: locais.get(l[1]) for l in tabela(msi, "AppSearch")}
                chave = CHAVE_DO_PACOTE.partition("\\")[2]
                self.assertEqual(lidos, {propriedade: ("2", chave, nome, "18") for propriedade, nome in (
                    ("ARGUMENTOS_INSTALADOS", "Argumentos"), ("EDICAO_INSTALADA", "Edicao"),
                    ("VIGIA_INSTALADA", "Vigia"), ("TELA_INSTALADA", "Tela"), ("RENOVAR_INSTALADA", "Renovar"),
                    ("OCIOSO_INSTALADA", "Ocioso"), ("ENTRADA_INSTALADA", "AtalhoEntrada"), ("ENTRADA_VIGIA_INSTALADA", "AtalhoEntradaVigia"))})
                escritos = {l[3] for l in registro if l[2] == chave}
                self.assertLessEqual({nome for _, _, nome, _ in lidos.values()}, escritos)
            with self.subTest(versao=versao, modo=modo, regra="registry roots"):
                # HKMU for what the package keeps; the Event Log reads its sources under HKLM alone.
                self.assertEqual({(l[5], l[1]) for l in registro if l[5] == "Vigia"}, {("Vigia", "2")})
                self.assertEqual({l[1] for l in registro if l[5] != "Vigia"}, {"-1"})
            with self.subTest(versao=versao, modo=modo, regra="event log source"):
                # "#%": REG_EXPAND_SZ, as the Event Log reads EventMessageFile; "#7": a REG_DWORD.
                self.assertEqual(sorted((l[1], l[2], l[3], l[4], l[5]) for l in registro if "EventLog" in l[2]),
                                 [("2", FONTE, "EventMessageFile", "#%[#Vigia]", "Vigia"),
                                  ("2", FONTE, "TypesSupported", "#7", "Vigia")])
            with self.subTest(versao=versao, modo=modo, regra="short and long names"):
                nomes = [a[2] for a in arquivos.values()] + [l[2] for l in tabela(msi, "Shortcut")]
                for nome in nomes:
                    curto, barra, longo = nome.partition("|")
                    self.assertEqual(barra, "|", nome)
                    self.assertRegex(curto, r"^[A-Z0-9_~-]{1,8}(\.[A-Z0-9_-]{1,3})?$", nome)
                self.assertEqual(arquivos["Lancador"][2], "VESTRANO.EXE|Vestrano-Autoatendimento.exe")

    def test_outra_edicao_sem_argumentos_nao_herda_os_da_primeira(self):
        self.assertEqual(msiexec('/i %s /qn ARGUMENTOS="totem loja-12"' % self.pacote("totem")), 0)
        self.assertEqual(msiexec("/i %s /qn VIGIA=0" % self.pacote("balanca")), 0)
        self.assertEqual(produtos(), [("Vestrano Autoatendimento (balanca)", N)])
        menu, entrada = self.atalhos()
        for arquivo in (menu, entrada):
            self.assertEqual(atalho(arquivo), (INSTALADO, ""))
        self.assertEqual(self.iniciar_pelo_atalho(entrada)[-1], "https://%s/app?modo=balanca" % DOMINIO)

    def test_limites_de_versao(self):
        # (VersionMin, VersionMax, Attributes, ActionProperty): every version
        # is replaced, the older and equal ones and the newer ones, each row
        # with its minimum included (256) and none only detected (2): a
        # rollback is an install of the older package. Nothing refuses a
        # version (no launch condition). The old product is removed after the
        # installed values are read and before anything is installed
        # (between InstallValidate and InstallInitialize:
        # test_tabelas_como_o_windows_le).
        for pasta, versao, seguinte in ((self.release, N, "1.0.1"), (self.release_n1, N1, "1.1.0")):
            with self.subTest(versao=versao):
                msi = os.path.join(pasta, "Vestrano-Autoatendimento-totem-%s.msi" % versao)
                linhas = sorted((l[1], l[2], l[4], l[6]) for l in tabela(msi, "Upgrade"))
                self.assertEqual(linhas, [("0.0.0", seguinte, "256", "VERSAOANTERIOR"),
                                          (seguinte, "", "256", "VERSAOMAISNOVA")])
                self.assertEqual(tabela(msi, "LaunchCondition"), [])
                execucao = {l[0]: int(l[2]) for l in tabela(msi, "InstallExecuteSequence")}
                self.assertLess(execucao["AppSearch"], execucao["RemoveExistingProducts"])

    def test_release_de_outra_pasta(self):
        # The relative certificate signed (test_assinaturas) and the relative
        # output landed in the caller's folder, not in the repository.
        self.assertTrue(os.path.isfile(os.path.join(self.release, "totem", "Vestrano-Autoatendimento.exe")))
        self.assertEqual(set(os.listdir(RAIZ)) - self.antes_no_repositorio, set())

    def test_release_coloca_tudo_ou_nada(self):
        # An output whose old release is in place, and a name in the way of the new one.
        casos = [
            ("balanca", "file"),
            ("Vestrano-Autoatendimento-balanca-%s.msi" % N, "folder"),
        ]
        for obstaculo, tipo in casos:
            with self.subTest(obstaculo=obstaculo):
                saida = tempfile.mkdtemp(dir=self.obra)
                shutil.copytree(self.release, saida, dirs_exist_ok=True)
                shutil.rmtree(os.path.join(saida, "balanca"))
                os.remove(os.path.join(saida, "Vestrano-Autoatendimento-balanca-%s.msi" % N))
                with open(os.path.join(saida, "totem", "Vestrano-Autoatendimento.exe"), "wb") as f:
                    f.write(b"antigo")
                if tipo == "file":
                    with open(os.path.join(saida, obstaculo), "w") as f:
                        f.write("no caminho")
                else:
                    os.makedirs(os.path.join(saida, obstaculo))
                antes = foto(saida)
                r = subprocess.run([os.path.join(RAIZ, "scripts", "release"), "--saida", saida], capture_output=True)
                self.assertNotEqual(r.returncode, 0)
                linhas = [l for l in r.stderr.decode().splitlines() if not l.startswith("release: no certificate")]
                self.assertTrue(linhas and linhas[-1].startswith("release: "), linhas)
                self.assertIn(obstaculo, linhas[-1])
                self.assertEqual(foto(saida), antes)

    def test_release_com_edicoes_repetidas_ou_parecidas(self):
        # Over an earlier release: each edition once, each file by its own
        # name ("totem" names no file of "totem-x").
        for edicoes in ("totem totem", "totem totem-x"):
            with self.subTest(edicoes=edicoes):
                saida = tempfile.mkdtemp(dir=self.obra)
                shutil.copytree(self.release, saida, dirs_exist_ok=True)
                r = subprocess.run([os.path.join(RAIZ, "scripts", "release"), "--edicoes", edicoes, "--saida", saida],
                                   capture_output=True)
                self.assertEqual(r.returncode, 0, r.stderr.decode())
                esperados = {os.path.join(saida, n) for n in (
                    "Vestrano-Verificacao.exe", DETECCAO, "totem/Vestrano-Autoatendimento.exe", "totem/Vestrano-Vigia.exe",
                    "Vestrano-Autoatendimento-totem-%s.msi" % N)}
                if "totem-x" in edicoes:
                    esperados |= {os.path.join(saida, n) for n in (
                        "totem-x/Vestrano-Autoatendimento.exe", "totem-x/Vestrano-Vigia.exe",
                        "Vestrano-Autoatendimento-totem-x-%s.msi" % N)}
                linhas = r.stdout.decode().splitlines()
                self.assertEqual(linhas.count("== totem"), 1, linhas)  # built once
                self.assertEqual({l for l in linhas if not l.startswith("== ")}, esperados)
                for arquivo in esperados | {os.path.join(saida, "balanca", "Vestrano-Vigia.exe")}:
                    self.assertTrue(os.path.isfile(arquivo), arquivo)

    def test_release_que_falha_ao_colocar_devolve_o_que_havia(self):
        # Placing fails after the check and after some files were already
        # moved in: balanca's watchman, last but one, cannot be moved aside
        # (an immutable file: not even root may rename it).
        saida = tempfile.mkdtemp(dir=self.obra)
        shutil.copytree(self.release, saida, dirs_exist_ok=True)
        for nome in ("totem/Vestrano-Autoatendimento.exe", "balanca/Vestrano-Autoatendimento.exe"):
            with open(os.path.join(saida, nome), "wb") as f:
                f.write(b"antigo " + nome.encode())
        preso = os.path.join(saida, "balanca", "Vestrano-Vigia.exe")
        subprocess.run(["chattr", "+i", preso], check=True)
        self.addCleanup(subprocess.run, ["chattr", "-i", preso])
        antes = foto(saida)
        r = subprocess.run([os.path.join(RAIZ, "scripts", "release"), "--saida", saida], capture_output=True)
        self.assertNotEqual(r.returncode, 0)
        linhas = r.stderr.decode().splitlines()
        self.assertTrue(linhas[-1].startswith("release: cannot replace") and "balanca/Vestrano-Vigia.exe" in linhas[-1],
                        linhas[-1])
        self.assertEqual(foto(saida), antes)

    def test_assina_com_o_osslsigncode_do_debian_12_e_um_certificado_antigo(self):
        # Debian 12's own osslsigncode (2.5), beside the installed one, and a
        # PKCS#12 file in RC2-40 as older Windows tools and keytool export.
        pasta = os.path.join(self.obra, "osslsigncode-2.5")
        os.makedirs(pasta, exist_ok=True)
        subprocess.run(["apt-get", "download", "osslsigncode=2.5-4"], cwd=pasta, check=True, capture_output=True)
        deb, = glob.glob(os.path.join(pasta, "osslsigncode_2.5-4_*.deb"))
        subprocess.run(["dpkg-deb", "-x", deb, pasta], check=True)
        binarios = os.path.join(pasta, "usr", "bin")
        r = subprocess.run([os.path.join(binarios, "osslsigncode"), "--version"], capture_output=True)
        self.assertIn(b"2.5", r.stdout + r.stderr)
        legado = os.path.join(self.obra, "legado.p12")
        subprocess.run(["openssl", "pkcs12", "-export", "-legacy", "-inkey", os.path.join(self.obra, "cs.key"),
                        "-in", os.path.join(self.obra, "cs.pem"), "-certfile", self.ca, "-out", legado,
                        "-passout", "env:SENHA"], check=True, capture_output=True, env=dict(os.environ, SENHA=SENHA))
        sem_senha = os.path.join(self.obra, "sem-senha.p12")
        subprocess.run(["openssl", "pkcs12", "-export", "-inkey", os.path.join(self.obra, "cs.key"),
                        "-in", os.path.join(self.obra, "cs.pem"), "-certfile", self.ca, "-out", sem_senha,
                        "-passout", "pass:"], check=True, capture_output=True)
        casos = [
            ("osslsigncode 2.5", dict(os.environ, PATH=binarios + os.pathsep + os.environ["PATH"],
                                      VESTRANO_CERTIFICADO=self.p12, VESTRANO_CERTIFICADO_SENHA=SENHA)),
            ("a legacy PKCS#12 file", dict(os.environ, VESTRANO_CERTIFICADO=legado, VESTRANO_CERTIFICADO_SENHA=SENHA)),
            ("a file with no password", dict({k: v for k, v in os.environ.items() if k != "VESTRANO_CERTIFICADO_SENHA"},
                                             VESTRANO_CERTIFICADO=sem_senha)),
        ]
        for nome, ambiente in casos:
            with self.subTest(nome):
                saida = tempfile.mkdtemp(dir=self.obra)
                r = subprocess.run([os.path.join(RAIZ, "scripts", "release"), "--edicoes", "totem", "--saida", saida],
                                   capture_output=True, env=ambiente)
                self.assertEqual(r.returncode, 0, r.stderr.decode())
                for arquivo in ("totem/Vestrano-Vigia.exe", "Vestrano-Autoatendimento-totem-%s.msi" % N):
                    v = subprocess.run(["osslsigncode", "verify", "-CAfile", self.ca, "-in",
                                        os.path.join(saida, arquivo)], capture_output=True)
                    self.assertEqual(v.returncode, 0, v.stdout.decode("utf-8", "replace"))

    def test_assinaturas(self):
        exe = os.path.join(self.release, "totem", "Vestrano-Autoatendimento.exe")
        vigia = os.path.join(self.release, "totem", "Vestrano-Vigia.exe")
        msi = os.path.join(self.release, "Vestrano-Autoatendimento-totem-%s.msi" % N)
        for arquivo in (exe, vigia, msi):
            with self.subTest(arquivo=os.path.basename(arquivo)):
                r = subprocess.run(["osslsigncode", "verify", "-CAfile", self.ca, "-in", arquivo], capture_output=True)
                saida = r.stdout.decode("utf-8", "replace")
                self.assertEqual(r.returncode, 0, saida)
                self.assertIn("SHA256", saida)
                self.assertIn("Vestrano Autoatendimento", saida)
                alterado = os.path.join(self.obra, "alterado-" + os.path.basename(arquivo))
                dados = bytearray(ler(arquivo))
                dados[len(dados) // 3] ^= 0x01
                with open(alterado, "wb") as f:
                    f.write(dados)
                r = subprocess.run(["osslsigncode", "verify", "-CAfile", self.ca, "-in", alterado], capture_output=True)
                self.assertNotEqual(r.returncode, 0)
        # The signed launcher is still the launcher: its identity, and N+1's version block.
        artefato = os.path.join(RAIZ, "testes", "artefato_test.py")
        for programa, versao in ((exe, N), (vigia, N),
                                 (os.path.join(self.release_n1, "totem", "Vestrano-Autoatendimento.exe"), N1)):
            r = subprocess.run(["/usr/bin/python3", artefato, programa, versao], capture_output=True)
            self.assertEqual(r.returncode, 0, r.stderr.decode())

    def test_senha_nunca_numa_linha_de_comando(self):
        # Every program that the release starts, with its arguments, as strace sees them.
        rastro = os.path.join(self.obra, "execve.txt")
        saida = os.path.join(self.obra, "rastreada")
        ambiente = dict(os.environ, VESTRANO_CERTIFICADO=self.p12, VESTRANO_CERTIFICADO_SENHA=SENHA)
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=execve", "-s", "100000", "-o", rastro,
                        os.path.join(RAIZ, "scripts", "release"), "--edicoes", "totem", "--saida", saida],
                       check=True, capture_output=True, env=ambiente)
        with open(rastro, encoding="utf-8", errors="replace") as f:
            execucoes = f.read()
        self.assertIn("osslsigncode", execucoes)
        self.assertNotIn(SENHA, execucoes)
        self.assertNotIn(SENHA.replace('"', '\\"'), execucoes)  # as strace escapes it
        # Nor in any file that the release leaves.
        for pasta in (saida, os.path.join(RAIZ, "build", "release")):
            r = subprocess.run(["grep", "-rlF", SENHA, pasta], capture_output=True)
            self.assertEqual(r.stdout, b"", pasta)

    def test_release_recusa_entradas_ruins(self):
        saida = os.path.join(self.obra, "ruim")
        certificado = dict(os.environ, VESTRANO_CERTIFICADO=self.p12, VESTRANO_CERTIFICADO_SENHA=SENHA)
        casos = [
            (["--edicoes", "totem ../x"], os.environ, "cannot be part of a file name"),
            (["--dominio", "Vestrano.com.br"], os.environ, "not lower case"),
            ([], dict(os.environ, VESTRANO_CERTIFICADO=os.path.join(self.obra, "nada.p12")), "does not exist"),
            ([], dict(certificado, VESTRANO_CERTIFICADO_SENHA="errada"), "invalid password"),
            (["--saida", ""], os.environ, "--saida needs a folder"),
            ([], dict(certificado, VESTRANO_CERTIFICADO=os.path.join(RAIZ, "README.md")),
             'cannot open the certificate "%s" with VESTRANO_CERTIFICADO_SENHA: ' % os.path.join(RAIZ, "README.md")),
        ]
        for argumentos, ambiente, erro in casos:
            with self.subTest(argumentos=argumentos, erro=erro):
                r = subprocess.run([os.path.join(RAIZ, "scripts", "release"), "--saida", saida, *argumentos],
                                   capture_output=True, env=ambiente)
                self.assertNotEqual(r.returncode, 0)
                linhas = [l for l in r.stderr.decode().splitlines() if not l.startswith("release: no certificate")]
                self.assertEqual(len(linhas), 1, linhas)
                self.assertTrue(linhas[0].startswith("release: ") and erro in linhas[0], linhas[0])
                self.assertEqual(glob.glob(os.path.join(saida, "**", "*.msi"), recursive=True), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
