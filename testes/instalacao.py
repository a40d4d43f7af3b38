"""Shared by the tests that install the release's packages with Wine's
msiexec: the Windows-side helper, msiexec as an administrator types it, and
the installed products. Needs VESTRANO_BIN (the Windows helpers)."""
import os
import subprocess

BIN = os.environ["VESTRANO_BIN"]
UPGRADE_CODE = "{2BE1AF8A-EDA2-4432-9A9D-2560331418E0}"


def executor(*argumentos, **outros):
    return subprocess.run(["wine", os.path.join(BIN, "executor.exe"), *argumentos], capture_output=True, **outros)


def msiexec(linha):
    """Runs an msiexec command line as an administrator types it on Windows;
    the status as Unix keeps it: its low byte."""
    return executor("--linha", "msiexec " + linha).returncode


def instalados():
    """(code, name, version) of each installed product of ours, as Windows Installer lists them."""
    saida = executor("--produtos", UPGRADE_CODE).stdout.decode("utf-8")
    return [tuple(linha.split("\t")) for linha in saida.splitlines()]


def desinstalar_tudo():
    for codigo, _, _ in instalados():
        msiexec("/x %s /qn" % codigo)


def pastas_de_atalhos():
    """The all-users Start-menu programs and Startup folders, then the user's
    own two, as C:\\ paths."""
    pastas = executor("--pastas").stdout.decode("utf-8").splitlines()
    assert len(pastas) == 4, pastas
    return pastas
