"""Shared by the Python tests under Wine: the throwaway prefix's files,
polling for a condition instead of sleeping a fixed time, the launcher's
message boxes under Xvfb, and the records that the stand-in browsers
(gravador, navegador_falso) leave of their starts."""
import glob
import os
import re
import subprocess
import time

PREFIXO = os.environ["WINEPREFIX"]


def unix(caminho):
    """The prefix's file for a C:\\ path."""
    assert caminho[:3].upper() == "C:\\", caminho
    return os.path.join(PREFIXO, "drive_c", *caminho[3:].split("\\"))


def esperar(condicao, segundos=20):
    """Polls `condicao` until it gives a true value (returned) or time runs out.
    A slow condition is asked at most half the time: one that starts a Wine
    program (executor) costs about a quarter of a second of CPU, and asked
    back to back it kept a core busy, slowing the suites beside it."""
    fim = time.monotonic() + segundos
    while time.monotonic() < fim:
        antes = time.monotonic()
        valor = condicao()
        if valor:
            return valor
        agora = time.monotonic()
        time.sleep(max(0.05, min(agora - antes, fim - agora)))
    return condicao()


def wine(argumentos, verificar=False, **outros):
    """Runs a Windows program (`argumentos`, as for `wine`) to its end, its
    output captured, as subprocess.run. When Wine itself could not start it
    (its own words on stderr, status 1: "wine: …", or, under load, its
    launcher's "ShellExecuteEx failed") it is started again, up to three
    times: that status would otherwise pass for the program's answer (a
    process "ended", a key not written). With `verificar`, any other failure
    raises, with what the program wrote."""
    for _ in range(3):
        r = subprocess.run(["wine", *argumentos], capture_output=True, **outros)
        if r.returncode == 0 or not re.search(rb"^(wine: |ShellExecuteEx failed)", r.stderr, re.M):
            break
    if verificar and r.returncode != 0:
        raise AssertionError("%s ended with %d: %s" % (" ".join(argumentos), r.returncode,
                                                       (r.stdout + r.stderr).decode(errors="replace").strip()))
    return r


def ler_registro(arquivo):
    """A stand-in's record of one start: the program's path and its arguments."""
    with open(arquivo, "rb") as f:
        partes = f.read().decode("utf-16-le").split("\0")[:-1]
    return partes[0], partes[1:]


def inicios(pasta, programa="msedge.exe"):
    """The starts of `programa` recorded in `pasta` (a Unix path), oldest
    first: (process id, arguments)."""
    arquivos = sorted(glob.glob(os.path.join(pasta, programa + "-*.bin")), key=os.path.getmtime)
    return [(int(a.rsplit("-", 1)[1][:-4]), ler_registro(a)[1]) for a in arquivos]


def caixa_aberta(visivel=False):
    busca = ["xdotool", "search"] + (["--onlyvisible"] if visivel else []) + ["--name", "^Vestrano$"]
    saida = subprocess.run(busca, capture_output=True, text=True).stdout
    return saida.split()[0] if saida.split() else None


def fechar_caixa():
    """Presses Return on the box until it is gone; a box not yet mapped takes no focus."""
    def fechada():
        janela = caixa_aberta(visivel=True)
        if janela:
            subprocess.run(["xdotool", "windowfocus", "--sync", janela, "key", "Return"], capture_output=True)
        return caixa_aberta() is None
    return esperar(fechada, 60)


def registrar_navegador_padrao(nome):
    """Makes Wine's default web browser a script that appends each address it
    gets to a file, a line each; the file's path. Undone by
    esquecer_navegador_padrao."""
    pasta = os.path.join(PREFIXO, nome)
    os.makedirs(pasta, exist_ok=True)
    registro = os.path.join(pasta, "enderecos.txt")
    script = os.path.join(pasta, "registrar")
    with open(script, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % registro)
    os.chmod(script, 0o755)
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineBrowser", "/v", "Browsers", "/d", script,
                    "/f"], capture_output=True, check=True)
    return registro


def esquecer_navegador_padrao():
    subprocess.run(["wine", "reg", "delete", r"HKCU\Software\Wine\WineBrowser", "/v", "Browsers", "/f"],
                   capture_output=True)
