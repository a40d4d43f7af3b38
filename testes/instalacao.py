"""Shared by the tests that install the release's packages with Wine's
msiexec: the Windows-side helper, msiexec as an administrator types it, and
the installed products. Needs VESTRANO_BIN (the Windows helpers)."""
import os
import subprocess
import sys

from prefixo import unix, wine

BIN = os.environ["VESTRANO_BIN"]
UPGRADE_CODE = "{2BE1AF8A-EDA2-4432-9A9D-2560331418E0}"


def executor(*argumentos, **outros):
    return wine([os.path.join(BIN, "executor.exe"), *argumentos], **outros)


def msiexec(linha):
    """Runs an msiexec command line as an administrator types it on Windows;
    the status as Unix keeps it: its low byte. A failure shows the end of the
    installer's log: the status alone does not say which action failed."""
    registro = r"C:\msiexec-ultimo.log"
    if os.path.exists(unix(registro)):
        os.remove(unix(registro))
    status = executor("--linha", "msiexec %s /l*v %s" % (linha, registro)).returncode
    if status != 0:
        try:
            with open(unix(registro), "rb") as f:
                bruto = f.read()
            fim = bruto.decode("utf-16" if bruto[:2] == b"\xff\xfe" else "utf-8", "replace")
        except OSError as erro:
            fim = str(erro)
        # The properties' dump at its end says nothing of what failed.
        acoes = [l for l in fim.splitlines() if not l.startswith("Property(")]
        sys.stderr.write("msiexec %s: status %d (its low byte); the log's end:\n%s\n"
                         % (linha, status, "\n".join(acoes[-40:])))
    return status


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
