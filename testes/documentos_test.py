#!/usr/bin/python3
"""The manual against the sources that it describes:

- every property that the package names (instalador/vestrano.wxs, and what
  scripts/release writes into its Property table) has a row in the property
  table of docs/referencia-msi.md;
- every event id of the watchman's message table (resources/vigia_eventos.mc)
  has a row in the id table of docs/monitoramento.md, whose level is the one
  that its thousand gives (1000s information, 2000s warning, 3000s error, as
  the watchman writes them), and the ids that the code names
  (app_windows/vigia.h) are the message table's;
- every row of the watchman's timings in docs/monitoramento.md gives the
  value of the code's constant that it describes, and every such row has one;
- every row of the watchman's decision table (docs/arquitetura.md) names
  at least one host test that shows it, and each test that it names exists
  in a *_test.cpp of app_windows/;
- the detection script (instalador/Detectar-Vestrano.ps1) counts as falls
  the ids that the code counts as falls, and as errors the 3000s; its rules
  for a kiosk that is not there read the code's id of a kiosk start, the
  package's watchman file and the values that the package writes, and its
  window holds a day's renewal; docs/monitoramento.md's table of its rules
  gives its ids, thresholds and hours;
- the pilot-PC check is run, wherever README.md and docs/*.md run it, from
  the packages' folder (their `cd /d` lines'), where scripts/release puts it
  beside the packages, and never named in the folder where the package
  installs its programs, since the package does not install it;
- every relative link of README.md and docs/*.md leads to a file that exists,
  and its #anchor, if any, to a heading of that file; every document in
  docs/ is linked from README.md;
- every source file that README.md and docs/*.md name (`sessao_windows.cpp`,
  `app_windows/windows/CMakeLists.txt`, `*_test.cpp`) is in the repository,
  so that a file moved or renamed takes the manual along.

    documentos_test.py [RAIZ] [unittest's arguments]   (RAIZ: the repository; this
                                                        file's folder's parent unless given)

Extra rows are no fault: a document may describe what is on its way. The
cases at the end feed each check a broken copy (a row dropped, a property
added, a link broken) to show that it fails."""
import fnmatch
import glob
import os
import re
import sys
import unittest

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def ler(*partes):
    with open(os.path.join(RAIZ, *partes), encoding="utf-8") as f:
        return f.read()


def sem_codigo(texto, trechos=True):
    """The Markdown text with its code blocks blanked, and its code spans too
    unless `trechos` is false (a heading keeps its code's text in its anchor).
    The lines stay, so that a line number still means the same line."""
    linhas, cerca = [], None
    for linha in texto.split("\n"):
        marca = re.match(r"\s*(```|~~~)", linha)
        if cerca:
            if marca and marca.group(1) == cerca:
                cerca = None
            linhas.append("")
        elif marca:
            cerca = marca.group(1)
            linhas.append("")
        elif linha.startswith("    ") or linha.startswith("\t"):
            linhas.append("")  # an indented code block (no list item here is indented that deep)
        else:
            linhas.append(re.sub(r"`[^`]*`", "", linha) if trechos else linha)
    return "\n".join(linhas)


# --- the package's properties ------------------------------------------------

def propriedades_do_pacote(wxs, release):
    """Every property that the package's source names: a Property element, a
    property that an action or an upgrade search sets, and what the release
    script writes into the Property table or lists as secure."""
    nomes = set(re.findall(r'<Property\s+Id="([^"]+)"', wxs))
    nomes |= set(re.findall(r'\bProperty="([^"]+)"', wxs))
    nomes |= set(re.findall(r"\bProperty\s*=\s*'([^']+)'", release))  # UPDATE Property … WHERE Property='X'
    nomes |= set(re.findall(r"INSERT\s+INTO\s+`?Property`?\b[^\"]*?VALUES\s*\(\s*'([^']+)'", release, re.I))
    for lista in re.findall(r'^\s*SEGURAS="([^"]*)"', release, re.M):
        nomes |= {n for n in lista.split(";") if n}
    return nomes


def primeira_coluna(markdown, cabecalho):
    """The first cells (code marks dropped) of the rows of every table whose
    header's first cell is `cabecalho`."""
    celulas, tabela = [], None  # None: outside a table; else whether this table is the one
    for linha in markdown.split("\n"):
        if not linha.startswith("|"):
            tabela = None
            continue
        primeira = linha.strip().strip("|").split("|")[0].strip().strip("`").strip()
        if tabela is None:
            tabela = primeira.lower() == cabecalho  # the header
        elif tabela and not re.fullmatch(r":?-+:?", primeira):
            celulas.append(primeira)
    return celulas


def faltam_propriedades(wxs, release, referencia):
    return propriedades_do_pacote(wxs, release) - set(primeira_coluna(referencia, "propriedade"))


# --- the watchman's events ----------------------------------------------------

def ids_da_tabela_de_mensagens(mc):
    return {int(n, 0) for n in re.findall(r"^\s*MessageId\s*=\s*(\w+)", mc, re.M)}


def faltam_ids(mc, monitoramento):
    na_tabela = set()
    for celula in primeira_coluna(monitoramento, "id"):
        if re.fullmatch(r"\d+", celula):
            na_tabela.add(int(celula))
    return ids_da_tabela_de_mensagens(mc) - na_tabela


NIVEIS = {1: "informação", 2: "aviso", 3: "erro"}


def eventos_em_desacordo(mc, monitoramento, vigia_h):
    """What disagrees among the message table, the code's ids and the
    document's levels, one line each."""
    problemas = []
    da_tabela = ids_da_tabela_de_mensagens(mc)
    do_codigo = {int(n) for n in re.findall(r"constexpr unsigned kEvento\w+ = (\d+);", vigia_h)}
    for i in sorted(do_codigo - da_tabela):
        problemas.append("%d: in vigia.h, not in the message table" % i)
    for i in sorted(da_tabela - do_codigo):
        problemas.append("%d: in the message table, not in vigia.h" % i)
    for i in sorted(da_tabela):
        if i // 1000 not in NIVEIS:
            problemas.append("%d: outside the 1000s to 3000s" % i)
    for linha in monitoramento.split("\n"):
        m = re.match(r"\|\s*(\d{4})\s*\|\s*([^|]+?)\s*\|", linha)
        if m and NIVEIS.get(int(m.group(1)) // 1000) != m.group(2):
            problemas.append("%s: documented as %s" % (m.group(1), m.group(2)))
    return problemas


# --- the watchman's timings ---------------------------------------------------

# Each row of "Os tempos do vigia", by its first words: the file and the
# constant (or macro) that holds its value (every time in one header), and
# the constant's unit.
TEMPOS = {
    "Fechado por uma pessoa": ("vigia_tempos.h", "kEntradaAntesDoFim", "s"),
    "A primeira espera": ("vigia_tempos.h", "kEsperaInicial", "s"),
    "A espera máxima": ("vigia_tempos.h", "kEsperaMaxima", "s"),
    "Uma execução bem-sucedida": ("vigia_tempos.h", "kExecucaoFirme", "s"),
    "Sem navegador": ("vigia_tempos.h", "kProcuraDoNavegador", "s"),
    "Um navegador sem janela": ("vigia_tempos.h", "VESTRANO_VIGIA_PRAZO_JANELA_MS", "ms"),
    "As verificações": ("vigia_tempos.h", "kRevisao", "ms"),
    "Uma mudança do pacote": ("vigia_tempos.h", "kConfirmacao", "ms"),
    "Um navegador cuja última janela fechou": ("vigia_tempos.h", "kFimAposJanela", "ms"),
    "Os processos de página": ("vigia_tempos.h", "kBuscaDeRenderizadores", "ms"),
    "O gancho de teclado": ("vigia_tempos.h", "kRevisaoDoTeclado", "ms"),
    "Uma outra janela do navegador": ("vigia_tempos.h", "kJanelaQueFica", "s"),
    "Sem ninguém usando o PC": ("vigia_tempos.h", "VESTRANO_VIGIA_OCIOSO_MS", "ms"),
    "Quedas avisadas": ("vigia_tempos.h", "kAvisosPorHora", ""),
    "Uma remoção": ("vigia_tempos.h", "kConfirmacaoDeRemocao", "s"),
    "A entrega": ("vigia_tempos.h", "kPassagemMaxima", "s"),
    "e segura o seu lugar": ("vigia_tempos.h", "kFirmeza", "s"),
    "Um quiosque que não fecha": ("vigia_tempos.h", "kFechamento", "ms"),
    "Fim da sessão": ("vigia_tempos.h", "VESTRANO_VIGIA_PERGUNTA_MS", "ms"),
}


def tabela_de_tempos(monitoramento):
    """The rows of "Os tempos do vigia": {first words: the value cell}."""
    secao = monitoramento.split("## Os tempos do vigia", 1)[1].split("\n## ", 1)[0]
    linhas = {}
    for linha in secao.split("\n"):
        celulas = [c.strip() for c in linha.strip().strip("|").split("|")]
        if not linha.startswith("|") or len(celulas) != 2 or re.fullmatch(r"-+", celulas[1]) or celulas[1] == "quanto":
            continue
        m = re.match(r"\*\*([^*]+)\*\*|([^,(:]+)", celulas[0])
        linhas[(m.group(1) or m.group(2)).strip()] = celulas[1]
    return linhas


def em_segundos(quanto):
    """A value cell's number: "5 s", "0,25 s" and "2 min" in seconds; a bare count as it is."""
    m = re.fullmatch(r"(\d+(?:,\d+)?)\s*(s|min)?", quanto)
    if not m:
        return None
    numero = float(m.group(1).replace(",", "."))
    return numero * 60 if m.group(2) == "min" else numero


def valor_no_codigo(fonte, nome):
    m = re.search(r"(?:constexpr [\w: ]+?\b%s\s*=|#define %s)\s*([\d.]+)" % (nome, nome), fonte)
    return float(m.group(1)) if m else None


def tempos_em_desacordo(monitoramento, ler_fonte):
    """What disagrees between the timings' table and the code, one line each;
    `ler_fonte(arquivo)` gives a file of app_windows/."""
    problemas = []
    linhas = tabela_de_tempos(monitoramento)
    for linha in sorted(set(linhas) - set(TEMPOS)):
        problemas.append("%s: a row that the test does not check" % linha)
    for linha, (arquivo, nome, unidade) in sorted(TEMPOS.items()):
        if linha not in linhas:
            problemas.append("%s: no row" % linha)
            continue
        codigo = valor_no_codigo(ler_fonte(arquivo), nome)
        if codigo is None:
            problemas.append("%s: no %s in %s" % (linha, nome, arquivo))
            continue
        esperado = codigo / 1000 if unidade == "ms" else codigo
        if em_segundos(linhas[linha]) != esperado:
            problemas.append("%s: documented as %s, %s is %g" % (linha, linhas[linha], nome, codigo))
    return problemas


def ids_de_queda_no_codigo(vigia_h):
    """The ids that eQueda (vigia.h) names, by their constants there."""
    ids = dict((n, int(v)) for n, v in re.findall(r"constexpr unsigned (kEvento\w+) = (\d+);", vigia_h))
    corpo = re.search(r"bool eQueda\(unsigned id\) \{(.*?)\n\}", vigia_h, re.S).group(1)
    return {ids[n] for n in re.findall(r"\bkEvento\w+", corpo)}


def script_em_desacordo(script, vigia_h):
    problemas = []
    quedas = re.search(r"\$quedas = .*", script).group(0)
    nas_quedas = {int(n) for n in re.findall(r"-eq (\d+)", quedas)}
    if nas_quedas != ids_de_queda_no_codigo(vigia_h):
        problemas.append("falls: the script counts %s, the code %s" %
                         (sorted(nas_quedas), sorted(ids_de_queda_no_codigo(vigia_h))))
    erros = re.search(r"\$erros = .*", script).group(0)
    if re.findall(r"-ge (\d+) -and \$_\.Id -le (\d+)", erros) != [("3000", "3999")]:
        problemas.append("errors: the script's range is not the 3000s: " + erros)
    return problemas


def padrao_do_script(script, nome):
    """The default of the script's parameter `nome`, as a number; None without one."""
    m = re.search(r"\[(?:int|double)\]\$%s = ([\d.]+)" % nome, script)
    return float(m.group(1)) if m else None


def linhas_das_regras(monitoramento):
    """The rows of the detection script's table of rules in docs/monitoramento.md: {rule: its row}."""
    secao = monitoramento.split("## Intune, Remediações: Detectar-Vestrano.ps1", 1)[1].split("\n## ", 1)[0]
    return {linha.strip("|").split("|")[0].strip(): linha for linha in secao.split("\n") if linha.startswith("|")}


def horas(n):
    """Hours as the manual writes them: "26 h", "0,5 h"."""
    return ("%g h" % n).replace(".", ",")


def regras_do_script_em_desacordo(script, vigia_h, tempos_h, wxs, monitoramento):
    """What disagrees among the detection script's rules for a kiosk that is
    not there, the code that they read and the manual's table of the rules;
    one line each."""
    problemas = []
    ids = dict((n, int(v)) for n, v in re.findall(r"constexpr unsigned (kEvento\w+) = (\d+);", vigia_h))
    m = re.search(r"^\$idDaAbertura = (\d+)", script, re.M)
    abertura = int(m.group(1)) if m else None
    if abertura != ids.get("kEventoAberto"):
        problemas.append("kiosk start: the script's id is %s, the code's %s" % (abertura, ids.get("kEventoAberto")))
    # The watchman's process is the package's file.
    m = re.search(r"^\$vigia = '([^']+)'", script, re.M)
    processo = m.group(1) if m else None
    arquivo = re.search(r'<File Id="Vigia" Name="([^"]+)"', wxs).group(1)
    if processo != arquivo:
        problemas.append("watchman: the script looks for %s, the package installs %s" % (processo, arquivo))
    # The package's key and the values that the script reads there, as the package writes them.
    m = re.search(r"^\$chaveDoPacote = 'HKLM:\\([^']+)'", script, re.M)
    chave = m.group(1).lower() if m else None
    valores = {n for k, n in re.findall(r'<RegistryValue Root="HKLM" Key="([^"]+)" Name="(\w+)"', wxs) if k.lower() == chave}
    if not valores:
        problemas.append("package key: the package writes no value under the script's %s" % chave)
    for nome in sorted(set(re.findall(r"\$pacote\.(\w+)", script)) - valores):
        problemas.append("package key: the script reads %s, which the package does not write" % nome)
    # Every day's renewal falls in the window: a day, the quiet moment that
    # it waits for, and an hour of a clock change.
    janela = padrao_do_script(script, "HorasSemAbertura")
    quieto = valor_no_codigo(tempos_h, "VESTRANO_VIGIA_OCIOSO_MS") / 3600000
    if janela is None or janela < 24 + quieto + 1:
        problemas.append("no start: %s h does not hold a day's renewal (24 h, the %g h quiet moment, "
                         "1 h of a clock change)" % (janela, quieto))
    # The manual's table, rule by rule.
    linhas = linhas_das_regras(monitoramento)
    max_quedas, janela_das_contas = padrao_do_script(script, "MaxQuedas"), padrao_do_script(script, "Horas")
    quedas = sorted(ids_de_queda_no_codigo(vigia_h))
    esperado = {
        "erros": [horas(janela_das_contas), "3000 a 3999"],
        "quedas": ["mais de %g quedas" % max_quedas, "(%s)" % ", ".join(map(str, quedas)), horas(janela_das_contas)],
        "sem vigia": ["`Vigia`", "`%s`" % processo],
        "sem abertura": ["`Renovar`", "`nunca`", horas(janela), "(%s)" % abertura],
    }
    for regra, trechos in esperado.items():
        if regra not in linhas:
            problemas.append("%s: no row in the manual's table of rules" % regra)
            continue
        for trecho in trechos:
            if trecho not in linhas[regra]:
                problemas.append("%s: the manual's row does not say %s" % (regra, trecho))
    return problemas


def testes_do_host():
    """The GoogleTest tests of app_windows/ and its folders, as "Suite.Name"."""
    nomes = set()
    for arquivo in glob.glob(os.path.join(RAIZ, "app_windows", "**", "*_test.cpp"), recursive=True):
        with open(arquivo, encoding="utf-8") as f:
            nomes |= {"%s.%s" % m for m in re.findall(r"^TEST(?:_F|_P)?\(\s*(\w+),\s*(\w+)\)", f.read(), re.M)}
    return nomes


def decisoes_em_desacordo(arquitetura, testes):
    """The rows of "The decision table" that name no host test, or one that
    `testes` (names "Suite.Name") does not hold; one line each."""
    secao = arquitetura.split("### The decision table", 1)[1].split("\n#", 1)[0]
    problemas = []
    linhas = [l for l in secao.split("\n") if l.startswith("|")]
    for linha in linhas[2:]:  # past the header and its rule
        celulas = [c.strip() for c in linha.strip().strip("|").split("|")]
        linha_curta = " | ".join(celulas[:2])
        nomes = re.findall(r"`(\w+\.\w+)`", celulas[-1])
        if len(celulas) != 5 or not nomes:
            problemas.append("%s: no host test named" % linha_curta)
        for nome in nomes:
            if nome not in testes:
                problemas.append("%s: %s is no host test" % (linha_curta, nome))
    return problemas


# --- links --------------------------------------------------------------------

def ancora(titulo):
    """A heading's anchor as GitHub makes it: lower case, punctuation dropped
    (letters of any language kept), spaces as hyphens."""
    titulo = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", titulo).replace("`", "")
    return re.sub(r"[^\w\- ]", "", titulo.strip().lower()).replace(" ", "-")


def ancoras(markdown):
    vistas, resultado = {}, set()
    for titulo in re.findall(r"^#{1,6}\s+(.+?)\s*#*\s*$", sem_codigo(markdown, trechos=False), re.M):
        base = ancora(titulo)
        n = vistas.get(base, 0)
        vistas[base] = n + 1
        resultado.add(base if n == 0 else "%s-%d" % (base, n))
    return resultado


def links(markdown):
    texto = sem_codigo(markdown)
    alvos = re.findall(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)", texto)
    alvos += re.findall(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)", texto, re.M)
    return alvos


def links_quebrados(caminho, markdown, ler_arquivo):
    """The relative links of `markdown` (the document at `caminho`) that lead
    nowhere; `ler_arquivo(caminho)` gives a document's text, None when there is none."""
    quebrados = []
    pasta = os.path.dirname(caminho)
    for alvo in links(markdown):
        if re.match(r"[a-zA-Z][a-zA-Z0-9+.-]*:", alvo) or alvo.startswith("//"):
            continue  # another site, mail
        arquivo, _, nome = alvo.partition("#")
        if not arquivo:
            texto = markdown  # a heading of this document
        else:
            destino = os.path.normpath(os.path.join(pasta, arquivo))
            if not os.path.exists(destino):
                quebrados.append(alvo + " (no such file)")
                continue
            texto = ler_arquivo(destino) if destino.endswith(".md") else None
        if nome and texto is not None:
            if nome not in ancoras(texto):
                quebrados.append(alvo + " (no such heading)")
    return quebrados


# --- the files that the manual names -------------------------------------------

NOMEADO = re.compile(r"(?<![\w./*<-])([\w./*-]*\w\.(?:cpp|h|inc|c|py|in|mc|rc|wxs|ps1|sh|txt))(?![\w/>(-])")


def arquivos_do_repositorio(raiz):
    """Every file under `raiz` (paths from it, with /), but git's and what the scripts make."""
    caminhos = []
    for pasta, subpastas, nomes in os.walk(raiz):
        subpastas[:] = [s for s in subpastas if s not in (".git", "build", "dist")]
        caminhos += [os.path.relpath(os.path.join(pasta, n), raiz).replace(os.sep, "/") for n in nomes]
    return caminhos


def casa(caminho, padrao):
    """Whether `caminho`, or its end after a /, is `padrao`, a glob whose * and ? stop at a / as the shell's do."""
    regex = re.escape(padrao).replace(r"\*", "[^/]*").replace(r"\?", "[^/]")
    return re.fullmatch(r"(?:.*/)?" + regex, caminho) is not None


def arquivos_sem_fonte(caminho, markdown, arquivos):
    """The file names of `markdown` (the document at `caminho`) that no file of
    `arquivos` answers: a bare name, any file of that name; a path, the file
    at it from the document's folder or the repository's, or a file whose path
    ends so (`windows/sessao_windows.cpp`). Globs as the shell reads them; a
    system header (`<windows.h>`) is no file of ours, nor a text file but
    CMakeLists.txt."""
    pasta = os.path.relpath(os.path.dirname(caminho), RAIZ)
    faltam = []
    for nome in NOMEADO.findall(markdown):
        if nome.endswith(".txt") and not nome.endswith("CMakeLists.txt"):
            continue  # a report, a log: a reader's file, not ours
        daqui = os.path.normpath(os.path.join(pasta, nome)).replace(os.sep, "/")
        achou = any(casa(a, nome) or casa(a, daqui) for a in arquivos)
        if not achou:
            faltam.append(nome)
    return faltam


# --- where the pilot-PC check runs from ------------------------------------------

VERIFICACAO = "Vestrano-Verificacao.exe"
# The check in a document: its folder (quoted, spaces and all; or a bare
# path), and after it an option or a redirection when it is run.
_CHECAGEM = r"Vestrano-Verificacao\.exe"
CHAMADAS = [re.compile(r'"((?:[^"\n]*\\)?)%s"(\s+(?:--|>))?' % _CHECAGEM),
            re.compile(r'(?<!["\w\\-])((?:[^\s"`<>|(\[]*\\)?)%s(\s+(?:--|>))?' % _CHECAGEM)]


def pasta_dos_programas(wxs):
    """The folder where the package installs its programs, under Program Files."""
    return re.search(r'<Directory Id="ProgramFiles64Folder">\s*<Directory Id="\w+" Name="([^"]+)"', wxs).group(1)


def verificacao_em_desacordo(textos, wxs, release):
    """Whether the manual runs the pilot-PC check from where it ships: beside
    the packages, never where the package installs its programs (it is not
    in the package). `textos` is {document: its text}; one line a fault."""
    problemas = []
    if re.search(r'<File\b[^>]*\bName="%s"' % re.escape(VERIFICACAO), wxs):
        problemas.append("the package installs %s: the manual runs it from beside the packages" % VERIFICACAO)
    m = re.search(r'^VERIFICACAO=(\S+)', release, re.M)
    if not m or m.group(1) != VERIFICACAO or not re.search(r'^novos=\("\$VERIFICACAO"', release, re.M):
        problemas.append("the release does not place %s beside the packages" % VERIFICACAO)
    programas = ("program files\\%s\\" % pasta_dos_programas(wxs)).lower()
    pastas = set()
    for texto in textos.values():
        pastas |= {p.rstrip("\\") for p in re.findall(r"^\s*cd /d (\S+)", texto, re.M)}
    if len(pastas) != 1:
        return problemas + ["the packages' folder: the manual's cd /d lines name %s" % (", ".join(sorted(pastas)) or "none")]
    pacotes = pastas.pop()
    for documento, texto in sorted(textos.items()):
        for chamada in CHAMADAS:
            for m in chamada.finditer(texto):
                pasta, roda = m.group(1), m.group(2)
                if pasta.lower().replace("%programfiles%", "program files").endswith(programas):
                    problemas.append("%s: %s in %s, where the package does not install it" % (documento, VERIFICACAO, pasta))
                elif roda and not pasta:
                    problemas.append("%s: %s run by its bare name, from a prompt's own folder" % (documento, VERIFICACAO))
                elif roda and pasta.rstrip("\\").lower() != pacotes.lower():
                    problemas.append("%s: %s run from %s, not from the packages' %s" % (documento, VERIFICACAO, pasta, pacotes))
    return problemas


def ler_documento(caminho):
    try:
        with open(caminho, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


def documentos():
    return [os.path.join(RAIZ, "README.md")] + sorted(glob.glob(os.path.join(RAIZ, "docs", "*.md")))


class Documentos(unittest.TestCase):
    def test_cada_propriedade_do_pacote_na_referencia(self):
        faltam = faltam_propriedades(ler("instalador", "vestrano.wxs"), ler("scripts", "release"),
                                     ler("docs", "referencia-msi.md"))
        self.assertEqual(faltam, set(), "properties of the package without a row in docs/referencia-msi.md")

    def test_cada_evento_na_tabela_de_monitoramento(self):
        faltam = faltam_ids(ler("resources", "vigia_eventos.mc"), ler("docs", "monitoramento.md"))
        self.assertEqual(faltam, set(), "event ids of resources/vigia_eventos.mc without a row in docs/monitoramento.md")

    def test_eventos_concordam(self):
        self.assertEqual(eventos_em_desacordo(ler("resources", "vigia_eventos.mc"), ler("docs", "monitoramento.md"),
                                              ler("app_windows", "vigia.h")), [])

    def test_tempos_sao_os_do_codigo(self):
        self.assertEqual(tempos_em_desacordo(ler("docs", "monitoramento.md"), lambda a: ler("app_windows", a)), [])

    def test_cada_decisao_tem_um_teste(self):
        self.assertEqual(decisoes_em_desacordo(ler("docs", "arquitetura.md"), testes_do_host()), [])

    def test_o_script_de_deteccao_conta_como_o_codigo(self):
        self.assertEqual(script_em_desacordo(ler("instalador", "Detectar-Vestrano.ps1"), ler("app_windows", "vigia.h")),
                         [])

    def test_as_regras_do_script_de_deteccao_sao_as_do_codigo(self):
        self.assertEqual(regras_do_script_em_desacordo(
            ler("instalador", "Detectar-Vestrano.ps1"), ler("app_windows", "vigia.h"),
            ler("app_windows", "vigia_tempos.h"), ler("instalador", "vestrano.wxs"), ler("docs", "monitoramento.md")), [])

    def test_links_relativos_levam_a_algum_lugar(self):
        for caminho in documentos():
            with self.subTest(documento=os.path.relpath(caminho, RAIZ)):
                self.assertEqual(links_quebrados(caminho, ler_documento(caminho), ler_documento), [])

    def test_cada_arquivo_nomeado_existe(self):
        arquivos = arquivos_do_repositorio(RAIZ)
        for caminho in documentos():
            with self.subTest(documento=os.path.relpath(caminho, RAIZ)):
                self.assertEqual(arquivos_sem_fonte(caminho, ler_documento(caminho), arquivos), [])

    def test_a_verificacao_roda_de_onde_ela_vai(self):
        textos = {os.path.relpath(c, RAIZ): ler_documento(c) for c in documentos()}
        self.assertEqual(verificacao_em_desacordo(textos, ler("instalador", "vestrano.wxs"), ler("scripts", "release")), [])

    def test_o_readme_leva_a_cada_documento(self):
        ligados = {os.path.normpath(os.path.join(RAIZ, a.partition("#")[0])) for a in links(ler("README.md"))}
        for caminho in documentos()[1:]:
            self.assertIn(caminho, ligados, "README.md does not link " + os.path.relpath(caminho, RAIZ))


class ChecagensFalham(unittest.TestCase):
    """Each check, fed a broken copy of today's files, names what broke."""

    @classmethod
    def setUpClass(cls):
        cls.wxs = ler("instalador", "vestrano.wxs")
        cls.release = ler("scripts", "release")
        cls.referencia = ler("docs", "referencia-msi.md")
        cls.mc = ler("resources", "vigia_eventos.mc")
        cls.monitoramento = ler("docs", "monitoramento.md")

    def sem_linha(self, markdown, primeira_celula):
        linhas = [l for l in markdown.split("\n")
                  if not re.match(r"\|\s*`?%s`?\s*\|" % re.escape(primeira_celula), l)]
        self.assertEqual(len(linhas), markdown.count("\n"), "no single row for " + primeira_celula)
        return "\n".join(linhas)

    def test_propriedades(self):
        casos = [
            # (what breaks, wxs, release, reference, what must be missing)
            ("a row dropped", self.wxs, self.release, self.sem_linha(self.referencia, "VIGIA"), {"VIGIA"}),
            ("a Property element added", self.wxs.replace(
                "<Property Id=\"ARPNOMODIFY\"", "<Property Id=\"NOVA_PROPRIEDADE\" Value=\"1\" />\n<Property Id=\"ARPNOMODIFY\""),
             self.release, self.referencia, {"NOVA_PROPRIEDADE"}),
            ("an action's property added", self.wxs.replace(
                "</Wix>", "<CustomAction Id=\"Outra\" Property=\"OUTRA_PROPRIEDADE\" Value=\"1\" /></Wix>"),
             self.release, self.referencia, {"OUTRA_PROPRIEDADE"}),
            ("a secure property added by the release", self.wxs,
             re.sub(r'SEGURAS="', 'SEGURAS="SEGURA_NOVA;', self.release, count=1), self.referencia, {"SEGURA_NOVA"}),
            ("a Property row inserted by the release", self.wxs,
             self.release + "\nmsibuild \"$msi\" -q \"INSERT INTO Property (Property, Value) VALUES ('INSERIDA', '1')\"\n",
             self.referencia, {"INSERIDA"}),
        ]
        for nome, wxs, release, referencia, faltam in casos:
            with self.subTest(nome):
                self.assertEqual(faltam_propriedades(wxs, release, referencia), faltam)

    def test_eventos(self):
        casos = [
            ("a row dropped", self.mc, self.sem_linha(self.monitoramento, "1001"), {1001}),
            ("an id added", self.mc + "\nMessageId=4242\nSymbolicName=X\nLanguage=PortuguesBrasil\nx\n.\n",
             self.monitoramento, {4242}),
        ]
        for nome, mc, monitoramento, faltam in casos:
            with self.subTest(nome):
                self.assertEqual(faltam_ids(mc, monitoramento), faltam)
        vigia_h = ler("app_windows", "vigia.h")
        desacordos = [
            ("a level documented wrong", self.mc, self.monitoramento.replace("| 2002 | aviso |", "| 2002 | erro |"),
             vigia_h, ["2002: documented as erro"]),
            ("an id named in the code only", self.mc, self.monitoramento,
             vigia_h + "\nconstexpr unsigned kEventoNovo = 1099;\n", ["1099: in vigia.h, not in the message table"]),
            ("a message the code never names", self.mc + "\nMessageId=3050\nSymbolicName=X\nLanguage=PortuguesBrasil\nx\n.\n",
             self.monitoramento, vigia_h, ["3050: in the message table, not in vigia.h"]),
        ]
        for nome, mc, monitoramento, h, problemas in desacordos:
            with self.subTest(nome):
                self.assertEqual(eventos_em_desacordo(mc, monitoramento, h), problemas)

    def test_tempos(self):
        def fonte(trocar):
            return lambda a: ler("app_windows", a).replace(*trocar) if a == "vigia_tempos.h" else ler("app_windows", a)
        casos = [
            ("the code changed", self.monitoramento, fonte(("kEsperaMaxima = 300", "kEsperaMaxima = 600")),
             ["A espera máxima: documented as 300 s, kEsperaMaxima is 600"]),
            ("a minute is 60 s", self.monitoramento.replace("| 2 min |", "| 3 min |"), fonte(("", "")),
             ["Sem ninguém usando o PC: documented as 3 min, VESTRANO_VIGIA_OCIOSO_MS is 120000"]),
            ("a row dropped", "\n".join(l for l in self.monitoramento.split("\n") if not l.startswith("| **Uma remoção**")),
             fonte(("", "")),
             ["Uma remoção: no row"]),
            ("a row the test does not know", self.monitoramento.replace(
                "| **Quedas avisadas**", "| **Um tempo novo** | 7 s |\n| **Quedas avisadas**"), fonte(("", "")),
             ["Um tempo novo: a row that the test does not check"]),
        ]
        for nome, monitoramento, ler_fonte, problemas in casos:
            with self.subTest(nome):
                self.assertEqual(tempos_em_desacordo(monitoramento, ler_fonte), problemas)

    def test_decisoes(self):
        arquitetura = ler("docs", "arquitetura.md")
        testes = testes_do_host()
        casos = [
            ("a row without a test", arquitetura.replace(
                "| `parar` | | 1002 | release the power request; end | `DecisaoDoVigia.ParadaEFimDaSessao` |",
                "| `parar` | | 1002 | release the power request; end | |"),
             testes, ["`parar` | : no host test named"]),
            ("a test renamed", arquitetura, testes - {"DecisaoDoVigia.ParadaEFimDaSessao"},
             ["`parar` | : DecisaoDoVigia.ParadaEFimDaSessao is no host test",
              "the session's end, in any step (a hand-over's included) | : "
              "DecisaoDoVigia.ParadaEFimDaSessao is no host test"]),
        ]
        for nome, texto, nomes, problemas in casos:
            with self.subTest(nome):
                self.assertEqual(decisoes_em_desacordo(texto, nomes), problemas)

    def test_script(self):
        script = ler("instalador", "Detectar-Vestrano.ps1")
        vigia_h = ler("app_windows", "vigia.h")
        casos = [
            ("a fall the script misses", script.replace(" -or $_.Id -eq 2002", ""), vigia_h,
             ["falls: the script counts [2001], the code [2001, 2002]"]),
            ("a fall the code adds", script, vigia_h.replace("kEventoPaginaCaiu;", "kEventoPaginaCaiu || id == kEventoNaoAbriu;"),
             ["falls: the script counts [2001, 2002], the code [2001, 2002, 3002]"]),
            ("errors as a narrower range", script.replace("-le 3999", "-le 3004"), vigia_h,
             ["errors: the script's range is not the 3000s: "
              "$erros = @($eventos | Where-Object { $_.Id -ge 3000 -and $_.Id -le 3004 })  # newest first, as Get-WinEvent gives them"]),
        ]
        for nome, s, h, problemas in casos:
            with self.subTest(nome):
                self.assertEqual(script_em_desacordo(s, h), problemas)

    def test_regras_do_script(self):
        script = ler("instalador", "Detectar-Vestrano.ps1")
        vigia_h, tempos_h = ler("app_windows", "vigia.h"), ler("app_windows", "vigia_tempos.h")
        wxs = ler("instalador", "vestrano.wxs")
        casos = [
            # (what breaks, script, vigia.h, vigia_tempos.h, wxs, manual, what is said)
            ("the start's id renumbered in the code", script, vigia_h.replace("kEventoAberto = 1001", "kEventoAberto = 1011"),
             tempos_h, wxs, self.monitoramento, ["kiosk start: the script's id is 1001, the code's 1011"]),
            ("the watchman's file renamed", script, vigia_h, tempos_h,
             wxs.replace('Name="Vestrano-Vigia.exe"', 'Name="Vigia.exe"'), self.monitoramento,
             ["watchman: the script looks for Vestrano-Vigia.exe, the package installs Vigia.exe"]),
            ("a value the package no longer writes", script, vigia_h, tempos_h,
             wxs.replace('Name="Renovar"', 'Name="Renovacao"'), self.monitoramento,
             ["package key: the script reads Renovar, which the package does not write"]),
            ("the package's key moved", script, vigia_h, tempos_h,
             wxs.replace(r'Key="Software\Vestrano\Autoatendimento"', r'Key="Software\Vestrano\Quiosque"'),
             self.monitoramento,
             ["package key: the package writes no value under the script's software\\vestrano\\autoatendimento"] +
             ["package key: the script reads %s, which the package does not write" % n
              for n in ("Edicao", "Renovar", "Vigia")]),
            ("a window of a day", script.replace("$HorasSemAbertura = 26", "$HorasSemAbertura = 24"), vigia_h,
             tempos_h, wxs, self.monitoramento.replace("nas últimas 26 h", "nas últimas 24 h"),
             ["no start: 24.0 h does not hold a day's renewal (24 h, the 0.0333333 h quiet moment, "
              "1 h of a clock change)"]),
            ("a longer quiet moment in the code", script, vigia_h,
             tempos_h.replace("VESTRANO_VIGIA_OCIOSO_MS 120000", "VESTRANO_VIGIA_OCIOSO_MS 3720000"), wxs,
             self.monitoramento,
             ["no start: 26.0 h does not hold a day's renewal (24 h, the 1.03333 h quiet moment, "
              "1 h of a clock change)"]),
            ("the window changed in the script only", script.replace("$HorasSemAbertura = 26", "$HorasSemAbertura = 30"),
             vigia_h, tempos_h, wxs, self.monitoramento, ["sem abertura: the manual's row does not say 30 h"]),
            ("the threshold changed in the script only", script.replace("$MaxQuedas = 10", "$MaxQuedas = 12"),
             vigia_h, tempos_h, wxs, self.monitoramento, ["quedas: the manual's row does not say mais de 12 quedas"]),
            ("a rule's row dropped", script, vigia_h, tempos_h, wxs, self.sem_linha(self.monitoramento, "sem vigia"),
             ["sem vigia: no row in the manual's table of rules"]),
        ]
        for nome, sc, h, t, w, m, problemas in casos:
            with self.subTest(nome):
                self.assertEqual(regras_do_script_em_desacordo(sc, h, t, w, m), problemas)

    def test_verificacao(self):
        wxs, release = ler("instalador", "vestrano.wxs"), ler("scripts", "release")
        pacote = "    cd /d C:\\pacotes\n"
        casos = [
            # (what breaks, the documents, wxs, release, what is said)
            ("from the install folder", {"a.md": pacote + '    "C:\\Program Files\\Vestrano\\%s" --abrir' % VERIFICACAO},
             wxs, release, ["a.md: %s in C:\\Program Files\\Vestrano\\, where the package does not install it" % VERIFICACAO]),
            ("named there, not run", {"a.md": pacote + "`%%ProgramFiles%%\\Vestrano\\%s`" % VERIFICACAO},
             wxs, release, ["a.md: %s in %%ProgramFiles%%\\Vestrano\\, where the package does not install it" % VERIFICACAO]),
            ("by its bare name", {"a.md": pacote, "b.md": "    %s --abrir > relatorio.txt" % VERIFICACAO}, wxs, release,
             ["b.md: %s run by its bare name, from a prompt's own folder" % VERIFICACAO]),
            ("from another folder", {"a.md": pacote + "    C:\\outra\\%s > r.txt" % VERIFICACAO}, wxs, release,
             ["a.md: %s run from C:\\outra\\, not from the packages' C:\\pacotes" % VERIFICACAO]),
            ("two packages' folders", {"a.md": pacote, "b.md": "    cd /d D:\\msi"}, wxs, release,
             ["the packages' folder: the manual's cd /d lines name C:\\pacotes, D:\\msi"]),
            ("the package installs it", {"a.md": pacote}, wxs.replace(
                '<File Id="Lancador"', '<File Id="Verificacao" Name="%s" Source="%s" />\n<File Id="Lancador"'
                % (VERIFICACAO, VERIFICACAO)), release,
             ["the package installs %s: the manual runs it from beside the packages" % VERIFICACAO]),
            ("the release puts it elsewhere", {"a.md": pacote}, wxs,
             release.replace('novos=("$VERIFICACAO"', 'novos=("ferramentas/$VERIFICACAO"'),
             ["the release does not place %s beside the packages" % VERIFICACAO]),
            ("as the manual has it", {"a.md": pacote + '    "C:\\pacotes\\%s" --abrir > "%%USERPROFILE%%\\r.txt"\n'
                                      "`%s`, beside the packages" % (VERIFICACAO, VERIFICACAO)}, wxs, release, []),
        ]
        for nome, textos, w, r, problemas in casos:
            with self.subTest(nome):
                self.assertEqual(verificacao_em_desacordo(textos, w, r), problemas)

    def test_links(self):
        doc = os.path.join(RAIZ, "docs", "um.md")
        casos = [
            ("no such file", "[a](nao-existe.md)", ["nao-existe.md (no such file)"]),
            ("no such heading", "[a](arquitetura.md#nao-existe-esta-secao)",
             ["arquitetura.md#nao-existe-esta-secao (no such heading)"]),
            ("no such heading here", "# Título\n[a](#outro-titulo)", ["#outro-titulo (no such heading)"]),
            ("an image", "![a](nao-existe.png)", ["nao-existe.png (no such file)"]),
            ("a reference", "[a]: ../nao-existe/", ["../nao-existe/ (no such file)"]),
            ("a heading with accents and code", "## Implantação do `msiexec`, passo 2\n[a](#implantação-do-msiexec-passo-2)",
             []),
            ("a repeated heading", "# A\n# A\n[a](#a-1)", []),
            ("in code, not a link", "`[a](nao-existe.md)`\n\n    [b](nao-existe.md)\n```\n[c](nao-existe.md)\n```", []),
            ("another site", "[a](https://example.com/x.md)", []),
        ]
        for nome, markdown, quebrados in casos:
            with self.subTest(nome):
                self.assertEqual(links_quebrados(doc, markdown, ler_documento), quebrados)

    def test_arquivos_nomeados(self):
        doc = os.path.join(RAIZ, "docs", "um.md")
        arquivos = arquivos_do_repositorio(RAIZ)
        casos = [
            ("a file renamed", "`nome_antigo_windows.cpp` and `janelas_windows.cpp`",
             ["nome_antigo_windows.cpp"]),
            ("a file moved", "`app_windows/sessao_windows.cpp`, `app_windows/windows/sessao_windows.cpp`",
             ["app_windows/sessao_windows.cpp"]),
            ("a glob that nothing matches", "`app_windows/*_windows.cpp`, `windows/*_windows.cpp`",
             ["app_windows/*_windows.cpp"]),
            ("a link, from the document's folder", "[a](../app_windows/sistema.h), [b](../app_windows/nao.h)",
             ["../app_windows/nao.h"]),
            ("a system header", "`<windows.h>`, `<sddl.h>`", []),
        ]
        for nome, markdown, faltam in casos:
            with self.subTest(nome):
                self.assertEqual(arquivos_sem_fonte(doc, markdown, arquivos), faltam)


if __name__ == "__main__":
    if len(sys.argv) > 1 and os.path.isdir(sys.argv[1]):
        RAIZ = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
