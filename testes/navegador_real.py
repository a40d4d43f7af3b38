#!/usr/bin/python3
"""The launcher seen in a real browser: Debian's Chromium under Wine, on a
local copy of the service. Used by navegador_real_test.py and scripts/run.

    navegador_real.py mostrar LANCADOR PNG [ARGUMENTOS...]
        runs the launcher with the arguments, waits until the page is shown,
        saves a screenshot to PNG and prints the browser's command line.

Needs WINEPREFIX (a throwaway prefix) and DISPLAY (an Xvfb display of its own).
"""
import base64
import getpass
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

from prefixo import esperar, unix
from servico import INSEGURO, OUTRO_SITE

AQUI = os.path.dirname(os.path.abspath(__file__))
EDGE = r"C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe"
# Where a customer could be taken outside the domain: a site that a page
# links to, and the help that Chromium's F1 opens (Edge's is Microsoft's).
AJUDA = "support.google.com"
FORA_DO_DOMINIO = (OUTRO_SITE, AJUDA)


def perfil(modo):
    """The edition's profile folder under Wine's own LOCALAPPDATA."""
    return r"C:\users\%s\AppData\Local\Vestrano\%s" % (getpass.getuser(),
                                                          "navegador-" + modo if modo else "navegador")


class Cenario:
    """A local copy of the service for `dominio` on 127.0.0.1 (which answers
    for FORA_DO_DOMINIO too, and for the `inseguro` subdomain with a
    certificate that Chromium does not trust), the harness at Edge's path,
    and a window manager on the display; `parar` undoes it all."""

    def __init__(self, dominio):
        self.obra = tempfile.mkdtemp(prefix="vestrano-navegador.")
        self.registro = os.path.join(self.obra, "pedidos.log")
        self.argumentos_registro = os.path.join(self.obra, "argumentos.bin")
        self.processos = []
        self.inseguro = "%s.%s" % (INSEGURO, dominio)
        # Names outside the domain are the local copy's too, under the same
        # certificate: a request that the browser lets out reaches the log
        # instead of the network.
        certificado, chave = self.certificado("servico", [dominio, "*." + dominio, *FORA_DO_DOMINIO])
        # The public key's SHA-256, which Chromium is told to trust.
        chave_publica = subprocess.run(["openssl", "x509", "-in", certificado, "-pubkey", "-noout"],
                                       check=True, capture_output=True).stdout
        der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=chave_publica,
                             check=True, capture_output=True).stdout
        spki = subprocess.run(["openssl", "dgst", "-sha256", "-binary"], input=der,
                              check=True, capture_output=True).stdout
        porta = self.servir(certificado, chave)
        # One subdomain is served apart, with a certificate of another key,
        # which Chromium is not told to trust: a certificate error, as a
        # customer could meet one.
        porta_insegura = self.servir(*self.certificado("inseguro", [self.inseguro]))
        os.environ["PONTE_REGISTRO"] = self.argumentos_registro
        # The first rule that matches a name is the one Chromium follows.
        os.environ["PONTE_REGRAS"] = ", ".join(
            ["MAP %s 127.0.0.1:%d" % (self.inseguro, porta_insegura)]
            + ["MAP %s 127.0.0.1:%d" % (nome, porta) for nome in (dominio, "*." + dominio, *FORA_DO_DOMINIO)])
        os.environ["PONTE_SPKI"] = base64.b64encode(spki).decode()
        os.makedirs(os.path.dirname(unix(EDGE)), exist_ok=True)
        shutil.copy(os.path.join(AQUI, "ponte_chromium"), unix(EDGE))
        # Full-screen and maximised requests are honoured as on a desktop.
        self.processos.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        esperar(lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True).stdout, 20)

    def certificado(self, nome, hosts):
        """A throwaway certificate for `hosts`, with its own key: their files."""
        certificado, chave = os.path.join(self.obra, nome + ".pem"), os.path.join(self.obra, nome + ".key")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", chave,
                        "-out", certificado, "-days", "2", "-subj", "/CN=" + hosts[0],
                        "-addext", "subjectAltName=" + ",".join("DNS:" + h for h in hosts)],
                       check=True, capture_output=True)
        return certificado, chave

    def servir(self, certificado, chave):
        """Starts a copy of the service with that certificate, logging to the
        one request log; its port."""
        porta = self.porta_livre()
        servico = subprocess.Popen([sys.executable, os.path.join(AQUI, "servico.py"), str(porta), certificado, chave,
                                    self.registro], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processos.append(servico)
        assert servico.stdout.readline().strip() == b"pronto", "the local service did not start"
        return porta

    @staticmethod
    def porta_livre():
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            return s.getsockname()[1]

    def parar(self):
        self.fechar_chromium()
        for p in reversed(self.processos):
            p.terminate()
            p.wait(timeout=20)
        shutil.rmtree(os.path.dirname(os.path.dirname(unix(EDGE))), ignore_errors=True)
        shutil.rmtree(self.obra, ignore_errors=True)

    def limpar_registros(self):
        for arquivo in (self.registro, self.registro + ".medidas", self.argumentos_registro):
            if os.path.exists(arquivo):
                os.remove(arquivo)

    def pedidos(self):
        """The page requests: "<host> GET <path and query>", a line each."""
        if not os.path.exists(self.registro):
            return []
        with open(self.registro, encoding="utf-8") as f:
            return f.read().splitlines()

    def medidas(self):
        """What each shown page reported of its window."""
        if not os.path.exists(self.registro + ".medidas"):
            return []
        with open(self.registro + ".medidas", encoding="utf-8") as f:
            return [json.loads(linha) for linha in f]

    def argumentos(self):
        """The arguments that the launcher gave the browser."""
        with open(self.argumentos_registro, "rb") as f:
            return f.read().decode("utf-8").split("\0")[:-1]

    def lancar(self, lancador, argumentos):
        """Runs the launcher under Wine; its exit status, or None when it was
        still running 15 s after it had started the browser (a bound that no
        launcher that ends at once comes near). Wine cannot wait on a Unix
        program's handle, so a launcher that waits for its browser is seen
        only this way."""
        if os.path.exists(self.argumentos_registro):
            os.remove(self.argumentos_registro)
        lancador = subprocess.Popen(["wine", lancador, *argumentos], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        esperar(lambda: lancador.poll() is not None or os.path.exists(self.argumentos_registro), 120)
        try:
            return lancador.wait(timeout=15)
        except subprocess.TimeoutExpired:
            lancador.wait(timeout=120)
            return None

    def esperar_pagina(self, quantas=1):
        """Polls until `quantas` pages have reported their window; they are returned."""
        return esperar(lambda: len(self.medidas()) >= quantas and self.medidas(), 60)

    @staticmethod
    def janelas():
        """The visible windows of Chromium: (id, x, y, width, height, states, title)."""
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "chromium"],
                             capture_output=True, text=True).stdout.split()
        janelas = []
        for ident in ids:
            geometria = subprocess.run(["xdotool", "getwindowgeometry", "--shell", ident],
                                       capture_output=True, text=True).stdout
            valores = dict(linha.split("=", 1) for linha in geometria.split())
            estados = subprocess.run(["xprop", "-id", ident, "_NET_WM_STATE"], capture_output=True,
                                     text=True).stdout
            titulo = subprocess.run(["xdotool", "getwindowname", ident], capture_output=True, text=True).stdout
            janelas.append((ident, int(valores["X"]), int(valores["Y"]), int(valores["WIDTH"]),
                            int(valores["HEIGHT"]), estados, titulo.strip()))
        return janelas

    @staticmethod
    def fechar_chromium():
        subprocess.run(["pkill", "-x", "chromium"], capture_output=True)
        esperar(lambda: subprocess.run(["pgrep", "-x", "chromium"], capture_output=True).returncode != 0, 30)


# The pages' background (servico.py): every page of the local service leaves
# the screen's top quarter bare, in this colour alone.
FUNDO = bytes((0x00, 0xBB, 0x55))


def digitar(texto):
    """Types `texto` into whatever has the keyboard, key by key as a person would."""
    subprocess.run(["xdotool", "type", "--delay", "40", texto], check=True, capture_output=True)


def tecla(nome):
    subprocess.run(["xdotool", "key", nome], check=True, capture_output=True)


def sobre_a_pagina(janela):
    """What Chromium shows over the page of its full-screen window `janela`,
    in words; "" when nothing. Two ways, because Chromium 156 under openbox
    draws them two ways: a form's suggestions are a window of their own
    (override-redirect, no class, Chromium's _NET_WM_PID), while a bubble (the
    password's, the translation offer) is drawn inside the kiosk's window,
    anchored at its top right, where only a look at the screen finds it."""
    pid = subprocess.run(["xdotool", "getwindowpid", janela], capture_output=True, text=True).stdout.strip()
    outras = [ident for ident in subprocess.run(
        ["xdotool", "search", "--all", "--onlyvisible", "--pid", pid, "--name", ""],
        capture_output=True, text=True).stdout.split() if ident != janela] if pid else []
    achados = []
    for ident in outras:
        geometria = subprocess.run(["xdotool", "getwindowgeometry", ident], capture_output=True,
                                   text=True).stdout
        achados.append("a window of Chromium's over the kiosk: " + " ".join(geometria.split()[2:]))
    caixa = fora_do_fundo(altura_da_faixa=tela()[1] // 4)
    if caixa:
        achados.append("something drawn over the page's bare top quarter, x %d-%d, y %d-%d" % caixa)
    return "; ".join(achados)


def fora_do_fundo(altura_da_faixa, x=0, y=0, largura=None):
    """The box (x from, x to, y from, y to) around what the screen shows that
    is not the pages' background in `altura_da_faixa` rows from (x, y),
    `largura` wide (the screen's top rows by default); None when they show
    only the background."""
    largura_da_tela = tela()[0]
    largura = largura or largura_da_tela - x
    pixels = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], check=True,
                            capture_output=True).stdout
    linha_de_fundo = FUNDO * largura
    xs, ys = [], []
    for linha_da_tela in range(y, y + altura_da_faixa):
        inicio = (linha_da_tela * largura_da_tela + x) * 3
        linha = pixels[inicio:inicio + largura * 3]
        if linha != linha_de_fundo:
            diferentes = [x + i for i in range(largura) if linha[i * 3:i * 3 + 3] != FUNDO]
            xs += [diferentes[0], diferentes[-1]]
            ys.append(linha_da_tela)
    return (min(xs), max(xs), ys[0], ys[-1]) if ys else None


def janelas_de(pid):
    """The visible windows of process `pid`, whatever their kind (dialogs,
    bubbles, menus): (id, title, "WxH+X+Y"), the title "" when none."""
    janelas = []
    for ident in subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ""],
                                capture_output=True, text=True).stdout.split():
        titulo = subprocess.run(["xdotool", "getwindowname", ident], capture_output=True, text=True).stdout
        janelas.append((ident, titulo.strip(), posicao(ident)))
    return janelas


def posicao(janela):
    """Where `janela` is on the screen, as "WxH+X+Y". xwininfo's, not
    xdotool's: under openbox xdotool counts a framed window's title bar
    twice."""
    saida = subprocess.run(["xwininfo", "-id", janela], capture_output=True, text=True).stdout
    valores = dict((nome.strip(), valor.strip()) for nome, valor in
                   (linha.split(": ", 1) for linha in saida.splitlines() if ": " in linha))
    return "%sx%s+%s+%s" % (valores.get("Width"), valores.get("Height"), valores.get("Absolute upper-left X"),
                            valores.get("Absolute upper-left Y"))


def pid_da_janela(janela):
    return int(subprocess.run(["xdotool", "getwindowpid", janela], capture_output=True, text=True,
                              check=True).stdout)


def renderizadores(pid):
    """The page processes that browser process `pid` runs (those of its
    descendants started with --type=renderer)."""
    filhos = {}
    for entrada in os.listdir("/proc"):
        if entrada.isdigit():
            try:
                with open("/proc/%s/stat" % entrada) as f:
                    pai = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue  # ended meanwhile
            filhos.setdefault(pai, []).append(int(entrada))
    achados, pendentes = set(), [pid]
    while pendentes:
        for filho in filhos.get(pendentes.pop(), []):
            pendentes.append(filho)
            try:
                # A zygote's child gives itself a title of its own: one
                # line, the arguments split by spaces, not NULs.
                with open("/proc/%d/cmdline" % filho, "rb") as f:
                    if b"--type=renderer" in f.read().replace(b"\0", b" ").split():
                        achados.add(filho)
            except OSError:
                pass
    return achados


def pasta_de_downloads():
    """Where Linux Chromium saves a download when no folder is set: the XDG
    download folder, $HOME/Downloads when user-dirs.dirs names none (it makes
    the folder if need be). Windows' Edge and Chrome use the user's Downloads."""
    casa = os.path.expanduser("~")
    configuracao = os.environ.get("XDG_CONFIG_HOME") or os.path.join(casa, ".config")
    try:
        with open(os.path.join(configuracao, "user-dirs.dirs"), encoding="utf-8") as f:
            for linha in f:
                if linha.startswith("XDG_DOWNLOAD_DIR="):
                    return linha.split("=", 1)[1].strip().strip('"').replace("$HOME", casa)
    except OSError:
        pass
    return os.path.join(casa, "Downloads")


def tela():
    saida = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    dimensoes = next(linha for linha in saida.splitlines() if "dimensions:" in linha).split()[1]
    return tuple(int(n) for n in dimensoes.split("x"))


def area_de_trabalho():
    """x, y, width, height of the work area that the window manager announces."""
    saida = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], capture_output=True, text=True).stdout
    return tuple(int(n.strip(",")) for n in saida.split("=")[1].split()[:4])


def capturar(destino):
    subprocess.run(["import", "-window", "root", destino], check=True, capture_output=True)


def linha_de_comando(argumentos):
    """The command line that Windows would carry for these arguments."""
    return subprocess.list2cmdline([EDGE, *argumentos])


def mostrar(lancador, destino, argumentos):
    dominio = os.environ.get("VESTRANO_DOMINIO", "vestrano.com.br")
    cenario = Cenario(dominio)
    try:
        status = cenario.lancar(lancador, argumentos)
        if not cenario.esperar_pagina():
            print("No page was shown (status %d); Chromium said:" % status, file=sys.stderr)
            saida = cenario.argumentos_registro + ".saida"
            if os.path.exists(saida):
                print(open(saida, errors="replace").read()[-2000:], file=sys.stderr)
            return 1
        capturar(destino)
        print("Página: https://" + cenario.pedidos()[-1].replace(" GET ", "", 1))
        print("Linha de comando do navegador:\n  " + linha_de_comando(cenario.argumentos()))
        return 0
    finally:
        cenario.parar()


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "mostrar":
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
        sys.exit(mostrar(sys.argv[2], sys.argv[3], sys.argv[4:]))
    print(__doc__, file=sys.stderr)
    sys.exit(2)
