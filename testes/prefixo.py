"""Shared by the Python tests under Wine: the throwaway prefix's files, and
polling for a condition instead of sleeping a fixed time."""
import os
import time

PREFIXO = os.environ["WINEPREFIX"]


def unix(caminho):
    """The prefix's file for a C:\\ path."""
    assert caminho[:3].upper() == "C:\\", caminho
    return os.path.join(PREFIXO, "drive_c", *caminho[3:].split("\\"))


def esperar(condicao, segundos=20):
    """Polls `condicao` until it gives a true value (returned) or time runs out."""
    fim = time.monotonic() + segundos
    while time.monotonic() < fim:
        valor = condicao()
        if valor:
            return valor
        time.sleep(0.05)
    return condicao()
