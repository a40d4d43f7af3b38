#!/usr/bin/env python3
"""Draws the launcher's icon and writes resources/vestrano.ico.

The artwork is defined below as a few shapes in a unit square: a green
rounded tile, a white "V" and an amber touch point. Each size is rendered
with 4x4 supersampling to an RGBA PNG; icotool (Debian's icoutils) then packs
16 to 128 pixels as 32-bit bitmaps and 256 pixels as a PNG.

Usage: tools/gerar_icone.py [output.ico]
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

TAMANHOS_BITMAP = [16, 20, 24, 32, 40, 48, 64, 128]
TAMANHO_PNG = 256
AMOSTRAS = 4

VERDE_CIMA = (16, 133, 108)
VERDE_BAIXO = (9, 84, 70)
BRANCO = (255, 255, 255)
AMBAR = (247, 170, 40)


def no_ladrilho(x, y):
    """Inside the rounded tile."""
    margem, raio = 0.04, 0.22
    cx = min(max(x, margem + raio), 1 - margem - raio)
    cy = min(max(y, margem + raio), 1 - margem - raio)
    return (x - cx) ** 2 + (y - cy) ** 2 <= raio ** 2


def distancia_segmento(x, y, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def no_v(x, y):
    base = (0.5, 0.76)
    meia_largura = 0.075
    return (distancia_segmento(x, y, (0.27, 0.36), base) <= meia_largura or
            distancia_segmento(x, y, (0.73, 0.36), base) <= meia_largura)


def no_ponto(x, y):
    return (x - 0.5) ** 2 + (y - 0.24) ** 2 <= 0.075 ** 2


def cor(x, y):
    """The colour at a point, or None outside the tile."""
    if not no_ladrilho(x, y):
        return None
    if no_ponto(x, y):
        return AMBAR
    if no_v(x, y):
        return BRANCO
    return tuple(round(c0 + (c1 - c0) * y) for c0, c1 in zip(VERDE_CIMA, VERDE_BAIXO))


def desenhar(tamanho):
    linhas = []
    for py in range(tamanho):
        linha = bytearray()
        for px in range(tamanho):
            soma = [0, 0, 0]
            cobertos = 0
            for sy in range(AMOSTRAS):
                for sx in range(AMOSTRAS):
                    c = cor((px + (sx + 0.5) / AMOSTRAS) / tamanho, (py + (sy + 0.5) / AMOSTRAS) / tamanho)
                    if c is not None:
                        cobertos += 1
                        for k in range(3):
                            soma[k] += c[k]
            if cobertos:
                linha += bytes(round(s / cobertos) for s in soma)
                linha.append(round(255 * cobertos / AMOSTRAS ** 2))
            else:
                linha += b"\0\0\0\0"
        linhas.append(bytes(linha))
    return linhas


def png(tamanho, linhas):
    def bloco(tipo, dados):
        return struct.pack(">I", len(dados)) + tipo + dados + struct.pack(">I", zlib.crc32(tipo + dados))
    cabecalho = struct.pack(">IIBBBBB", tamanho, tamanho, 8, 6, 0, 0, 0)  # 8-bit RGBA
    dados = zlib.compress(b"".join(b"\0" + l for l in linhas), 9)
    return b"\x89PNG\r\n\x1a\n" + bloco(b"IHDR", cabecalho) + bloco(b"IDAT", dados) + bloco(b"IEND", b"")


def main():
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    saida = sys.argv[1] if len(sys.argv) > 1 else os.path.join(raiz, "resources", "vestrano.ico")
    with tempfile.TemporaryDirectory() as pasta:
        arquivos = {}
        for tamanho in TAMANHOS_BITMAP + [TAMANHO_PNG]:
            arquivos[tamanho] = os.path.join(pasta, "%d.png" % tamanho)
            with open(arquivos[tamanho], "wb") as f:
                f.write(png(tamanho, desenhar(tamanho)))
        comando = ["icotool", "-c", "-b", "32", "-o", saida]
        comando += [arquivos[t] for t in TAMANHOS_BITMAP]
        comando += ["-r", arquivos[TAMANHO_PNG]]
        subprocess.run(comando, check=True)


if __name__ == "__main__":
    main()
