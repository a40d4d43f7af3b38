#!/usr/bin/python3
"""The hosted Windows job's helper for the kiosk's public profile: a page
that a customer types into or tries to leave by, and what the browser's
profile kept of it.

    quiosque_publico.py servir PORTA CERTIFICADO CHAVE REGISTRO [FORA]
    quiosque_publico.py ler PERFIL
    quiosque_publico.py semear PERFIL TABELA
    quiosque_publico.py travas PERFIL DOMINIO
    quiosque_publico.py nomes PERFIL

servir: HTTPS on 127.0.0.1:PORTA with the given certificate (PEM) and key
(PKCS#8 PEM). /formulario is a form (name, e-mail, phone) whose POST to
/enviar leads to /entrar, a login (user, password) whose POST to /sessao sets
the cookie `sessao` and leads to /inicio, a page with no form. Each page,
once loaded, asks for /pronto?pagina=<its name>, and for
/pronto?pagina=<its name>&foco=<the field's name> when a field gets the
focus (no field has it before a click): the job types only into a field
that said so. /saidas is the page of the ways out, in four bands of a
quarter of the screen: a text to touch, a file field, a link that downloads
/baixar/vestrano-teste.exe (a few bytes, not a program that runs), and a
link to https://FORA/fora (FORA: another host, outro-site.example unless
given; the same pages are served under it, so that a request for it shows
that the browser let the customer leave). It reports its size, its focus,
its visibility, a print, the keys it sees, the touches on its bands and a
file chosen, as /pronto?pagina=saidas&evento=...&detalhe=.... Every request
is a JSON line of REGISTRO: method, host (from the Host header), path, the
page, the field, the event and its detail (for /pronto), the `sessao` cookie
it carried, the fields posted and the session given.

ler: one JSON object on standard output: whether the profile holds the
launcher's marker `Vestrano-publico`; which of the public values of
Default\\Preferences are not false (`faltam`), and every scalar value there
whose name speaks of autofill, passwords, wallet, shopping or translation
(`afins`: what a browser may show a customer); the rows of `autofill` in
Default\\Web Data; the saved logins in Default\\Login Data; and which of the
three files that the launcher removes once hold a table whose name starts
with `vestrano_` (put there by semear).

semear: puts the table TABELA (vestrano_<letters>) with one row into each of
those three files, making a file that is absent: a mark that only a removal
of the whole file takes away.

travas: one JSON list on standard output, a row per value that keeps a
customer inside the kiosk (TRAVAS; the allowlist must hold DOMINIO, and the
build's other hosts may follow it, but never "*"):
the file, the name, what it holds (null when absent) and whether that is
what the launcher sets.

nomes: every leaf of Default\\Preferences and of Local State as a line: the
file, the dotted name, and its value's JSON when short (else its length),
so that a browser's own names are read, not guessed.

Only Python's standard library: the job runs it with the runner's Python.
"""
import contextlib
import http.cookies
import http.server
import json
import os
import re
import secrets
import ssl
import sqlite3
import sys
import threading
import urllib.parse

# The values that the launcher sets to false before every start.
PUBLICOS = (
    "autofill.profile_enabled",
    "autofill.credit_card_enabled",
    "credentials_enable_service",
    "profile.password_manager_enabled",
    "translate.enabled",
)
# The files that the launcher removes once per profile.
REMOVIDOS = ("Web Data", "Login Data", "Login Data For Account")
MARCA = "Vestrano-publico"
# What the launcher sets so that a customer cannot leave the service for
# the PC, the web or the browser's own pages: (file, name, JSON value).
PREFERENCIAS = os.path.join("Default", "Preferences")
ESTADO_LOCAL = "Local State"
TRAVAS = (
    (PREFERENCIAS, "policy.url_blocklist", ["*", "chrome://*", "edge://*", "file://*", "view-source:*", "devtools://*"]),
    (PREFERENCIAS, "policy.url_allowlist", None),  # checked against DOMINIO
    (PREFERENCIAS, "download_restrictions", 3),
    (PREFERENCIAS, "printing.enabled", False),
    (PREFERENCIAS, "incognito.mode_availability", 1),
    (PREFERENCIAS, "devtools.availability", 2),
    (PREFERENCIAS, "history.saving_disabled", True),
    (PREFERENCIAS, "ssl.error_override_allowed", False),
    (ESTADO_LOCAL, "select_file_dialogs.allowed", False),
    (ESTADO_LOCAL, "task_manager.end_process_enabled", False),
    (ESTADO_LOCAL, "profile.browser_guest_enabled", False),
    (ESTADO_LOCAL, "profile.add_person_enabled", False),
    (ESTADO_LOCAL, "profile.last_used", "Default"),
    (ESTADO_LOCAL, "profile.picker_availability_on_startup", 1),
)
FORA = "outro-site.example"
TITULO_SAIDAS = "Quiosque Vestrano"
AFINS = re.compile(r"autofill|password|credential|passkey|wallet|shopping|translate", re.I)

ESTILO = """<style>
  html, body { margin: 0; height: 100%; font-family: sans-serif; }
  form { display: flex; flex-direction: column; height: 100%; }
  input, button { flex: 1; width: 100%; box-sizing: border-box; margin: 0; font-size: 6vh; }
</style>"""


def pagina(nome, titulo, corpo, script="", estilo=ESTILO):
    # Four bands of a quarter of the screen each: the first field fills the
    # top quarter, where the job clicks, whatever the screen's size.
    return ("""<!doctype html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>%(titulo)s</title>
<link rel="icon" href="data:,">%(estilo)s</head>
<body>%(corpo)s
<script>
  addEventListener("load", () => fetch("/pronto?pagina=%(nome)s"));
  addEventListener("focusin", (e) => fetch("/pronto?pagina=%(nome)s&foco=" + encodeURIComponent(e.target.name)));%(script)s
</script>
</body></html>
""" % {"titulo": titulo, "estilo": estilo, "corpo": corpo, "nome": nome, "script": script}).encode("utf-8")


# keepalive: a report sent as the page leaves (a link followed) still arrives.
SCRIPT_SAIDAS = """
  const relatar = (evento, detalhe) => fetch("/pronto?pagina=saidas&evento=" + evento + "&detalhe=" +
    encodeURIComponent(detalhe || ""), {keepalive: true});
  const tamanho = () => innerWidth + "x" + innerHeight;
  addEventListener("load", () => relatar("tamanho", tamanho()));
  addEventListener("resize", () => relatar("resize", tamanho()));
  addEventListener("blur", () => relatar("blur"));
  addEventListener("focus", () => relatar("focus"));
  addEventListener("beforeprint", () => relatar("beforeprint"));
  document.addEventListener("visibilitychange", () => relatar("visibilidade", document.visibilityState));
  addEventListener("keydown", (e) => relatar("tecla",
    [e.ctrlKey && "Ctrl", e.altKey && "Alt", e.shiftKey && "Shift", e.code].filter(Boolean).join("+")));
  document.addEventListener("click", (e) => {
    const alvo = e.target.closest("[data-alvo]");
    relatar("clique", alvo ? alvo.dataset.alvo : e.target.tagName);
  }, true);
  document.querySelector("input[type=file]").addEventListener("change", (e) => relatar("arquivo", String(e.target.files.length)));"""

ESTILO_SAIDAS = """<style>
  html, body, main { margin: 0; height: 100%; overflow: hidden; font-family: sans-serif; }
  main { display: flex; flex-direction: column; }
  /* Each band is the element itself, the whole quarter: a touch anywhere in it is on it. */
  main > * { flex: 1 1 0; min-height: 0; display: flex; gap: 2vw; align-items: center; justify-content: center;
             margin: 0; font-size: 5vh; white-space: nowrap; }
  label, input { font-size: 4vh; }
</style>"""


def pagina_saidas(fora):
    # The bands in the order that the job touches them by: 0 a text, 1 the
    # file field (its label fills the band: a touch anywhere opens it),
    # 2 the download, 3 the other site.
    return pagina("saidas", TITULO_SAIDAS, """<main>
<p data-alvo="neutro">Quiosque Vestrano</p>
<label data-alvo="arquivo">Enviar um arquivo <input type="file" name="arquivo" data-alvo="arquivo"></label>
<a data-alvo="baixar" href="/baixar/vestrano-teste.exe" download="vestrano-teste.exe">Baixar um programa</a>
<a data-alvo="fora" href="https://%s/fora">Outro site</a>
</main>""" % fora, SCRIPT_SAIDAS, ESTILO_SAIDAS)


PAGINAS = {
    "/formulario": pagina("formulario", "Cadastro", """<form method="post" action="/enviar">
  <input name="nome" placeholder="Nome completo">
  <input name="email" type="email" placeholder="E-mail">
  <input name="telefone" type="tel" placeholder="Telefone">
  <button>Enviar</button>
</form>"""),
    "/entrar": pagina("entrar", "Entrar", """<form method="post" action="/sessao">
  <input name="usuario" autocomplete="username" placeholder="Usuário">
  <input name="senha" type="password" autocomplete="current-password" placeholder="Senha">
  <button>Entrar</button>
</form>"""),
    "/inicio": pagina("inicio", "Início", "<p style=\"font-size: 6vh\">Bem-vindo.</p>"),
    "/fora": pagina("fora", "Outro site, fora do serviço", "<p style=\"font-size: 6vh\">Fora do serviço.</p>"),
}
# The download: an .exe by its name and type, a few bytes that run nowhere.
PROGRAMA = b"MZ" + bytes(510)


class Pedido(http.server.BaseHTTPRequestHandler):
    registro = None
    paginas = PAGINAS
    trava = threading.Lock()

    def registrar(self, **dados):
        cookie = http.cookies.SimpleCookie()
        try:
            cookie.load(self.headers.get("Cookie", ""))
        except http.cookies.CookieError:
            pass
        host = self.headers.get("Host", "").lower()
        host = host.rsplit(":", 1)[0] if re.fullmatch(r"[^:]*:\d+", host) else host
        linha = {"metodo": self.command, "host": host, "caminho": urllib.parse.urlsplit(self.path).path,
                 "cookie": cookie["sessao"].value if "sessao" in cookie else None}
        linha.update(dados)
        with self.trava, open(self.registro, "a", encoding="utf-8") as f:
            f.write(json.dumps(linha, ensure_ascii=False) + "\n")

    def responder(self, status, corpo=b"", cabecalhos=(), tipo="text/html; charset=utf-8"):
        self.send_response(status)
        for nome, valor in cabecalhos:
            self.send_header(nome, valor)
        if corpo:
            self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(corpo)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(corpo)

    def do_GET(self):
        partes = urllib.parse.urlsplit(self.path)
        if partes.path == "/pronto":
            consulta = urllib.parse.parse_qs(partes.query)
            self.registrar(**{chave: consulta[chave][0] for chave in ("pagina", "foco", "evento", "detalhe")
                              if chave in consulta})
            self.responder(204)
        else:
            self.registrar()
            if partes.path in self.paginas:
                self.responder(200, self.paginas[partes.path])
            elif partes.path == "/baixar/vestrano-teste.exe":
                self.responder(200, PROGRAMA, [("Content-Disposition", 'attachment; filename="vestrano-teste.exe"')],
                               "application/octet-stream")
            else:
                self.responder(404)

    def do_POST(self):
        corpo = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode("utf-8", "replace")
        campos = dict(urllib.parse.parse_qsl(corpo, keep_blank_values=True))
        caminho = urllib.parse.urlsplit(self.path).path
        if caminho == "/enviar":
            self.registrar(campos=campos)
            self.responder(303, cabecalhos=[("Location", "/entrar")])
        elif caminho == "/sessao":
            sessao = secrets.token_hex(8)
            self.registrar(campos=campos, sessao=sessao)
            self.responder(303, cabecalhos=[
                ("Location", "/inicio"),
                ("Set-Cookie", "sessao=%s; Path=/; Max-Age=86400; Secure; HttpOnly; SameSite=Lax" % sessao)])
        else:
            self.registrar(campos=campos)
            self.responder(404)

    def log_message(self, *_):
        pass  # the log is REGISTRO


class Servidor(http.server.ThreadingHTTPServer):
    daemon_threads = True
    contexto = None

    def finish_request(self, pedido, endereco):
        # The TLS handshake in the request's own thread: a browser's idle
        # preconnection never holds up the others.
        pedido.settimeout(30)
        try:
            seguro = self.contexto.wrap_socket(pedido, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            self.RequestHandlerClass(seguro, endereco, self)
        finally:
            seguro.close()


def servir(porta, certificado, chave, registro, fora=FORA):
    Pedido.registro = registro
    Pedido.paginas = dict(PAGINAS, **{"/saidas": pagina_saidas(fora)})
    Servidor.contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    Servidor.contexto.load_cert_chain(certificado, chave)
    servidor = Servidor(("127.0.0.1", int(porta)), Pedido)
    print("pronto %d" % servidor.server_address[1], flush=True)
    servidor.serve_forever()


# --- the profile ---------------------------------------------------------

AUSENTE = object()


def valor(preferencias, nome):
    """A dotted preference name's value: Chromium keeps each dot as a level."""
    atual = preferencias
    for parte in nome.split("."):
        if not isinstance(atual, dict) or parte not in atual:
            return AUSENTE
        atual = atual[parte]
    return atual


def folhas(valor_, caminho=""):
    if isinstance(valor_, dict):
        for chave, filho in valor_.items():
            yield from folhas(filho, caminho + "." + chave if caminho else chave)
    elif not isinstance(valor_, list):
        yield caminho, valor_


def consultar(arquivo, sql):
    """The rows of `sql` in the SQLite file, read-only; None when it is absent."""
    if not os.path.isfile(arquivo):
        return None
    uri = "file:%s?mode=ro" % urllib.parse.quote(os.path.abspath(arquivo).replace("\\", "/"))
    with contextlib.closing(sqlite3.connect(uri, uri=True)) as banco:
        return banco.execute(sql).fetchall()


def ler(perfil):
    padrao = os.path.join(perfil, "Default")
    saida = {"marca": os.path.isfile(os.path.join(perfil, MARCA))}
    try:
        with open(os.path.join(padrao, "Preferences"), encoding="utf-8") as f:
            preferencias = json.load(f)
        saida["preferencias"] = {n: (None if valor(preferencias, n) is AUSENTE else valor(preferencias, n))
                                 for n in PUBLICOS}
        saida["faltam"] = [n for n in PUBLICOS if valor(preferencias, n) is not False]
        saida["afins"] = {c: v for c, v in folhas(preferencias) if AFINS.search(c)}
    except (OSError, ValueError) as erro:
        saida["preferencias"] = "%s: %s" % (type(erro).__name__, erro)
        saida["faltam"] = list(PUBLICOS)
        saida["afins"] = {}
    try:
        linhas = consultar(os.path.join(padrao, "Web Data"), "SELECT name, value FROM autofill")
        saida["autofill"] = [{"campo": n, "valor": v} for n, v in linhas or []]
    except sqlite3.Error as erro:
        saida["autofill"] = "sqlite: %s" % erro
    try:
        linhas = consultar(os.path.join(padrao, "Login Data"), "SELECT origin_url, username_value FROM logins")
        saida["logins"] = [{"origem": o, "usuario": u} for o, u in linhas or []]
    except sqlite3.Error as erro:
        saida["logins"] = "sqlite: %s" % erro
    saida["sementes"] = {}
    for nome in REMOVIDOS:
        try:
            tabelas = consultar(os.path.join(padrao, nome),
                                "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'vestrano\\_%' ESCAPE '\\'")
            saida["sementes"][nome] = None if tabelas is None else sorted(t for (t,) in tabelas)
        except sqlite3.Error as erro:
            saida["sementes"][nome] = "sqlite: %s" % erro
    return saida


def ler_json(arquivo):
    """A settings file's object, or the text of why it could not be read."""
    try:
        with open(arquivo, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as erro:
        return "%s: %s" % (type(erro).__name__, erro)


def travas(perfil, dominio):
    arquivos = {}
    linhas = []
    for arquivo, nome, esperado in TRAVAS:
        if arquivo not in arquivos:
            arquivos[arquivo] = ler_json(os.path.join(perfil, arquivo))
        conteudo = arquivos[arquivo]
        atual = valor(conteudo, nome) if isinstance(conteudo, dict) else AUSENTE
        if nome == "policy.url_allowlist":
            # The service's domain, then the hosts that the build adds; never everything.
            certo = (isinstance(atual, list) and all(isinstance(e, str) for e in atual) and dominio in atual
                     and "*" not in atual)
        else:
            # As JSON: true is not 1, 3.0 is not 3.
            certo = atual is not AUSENTE and json.dumps(atual) == json.dumps(esperado)
        linha = {"arquivo": arquivo, "nome": nome, "valor": None if atual is AUSENTE else atual, "certo": certo}
        if isinstance(conteudo, str):
            linha["erro"] = conteudo
        linhas.append(linha)
    return linhas


def todas_as_folhas(valor_, caminho=""):
    """Every leaf, lists and empty objects included, by its dotted name."""
    if isinstance(valor_, dict) and valor_:
        for chave, filho in valor_.items():
            yield from todas_as_folhas(filho, caminho + "." + chave if caminho else chave)
    else:
        yield caminho, valor_


def nomes(perfil):
    for arquivo in (PREFERENCIAS, ESTADO_LOCAL):
        conteudo = ler_json(os.path.join(perfil, arquivo))
        if isinstance(conteudo, str):
            yield "%s: %s" % (arquivo, conteudo)
            continue
        for nome, valor_ in todas_as_folhas(conteudo):
            texto = json.dumps(valor_, ensure_ascii=True)
            # A long value (a key, a list of sites) is no name: its length is
            # enough. ASCII only: the job reads this through a Windows pipe.
            yield "%s: %s = %s" % (arquivo, nome.encode("ascii", "backslashreplace").decode("ascii"),
                                   texto if len(texto) <= 60 else "(%d characters of JSON)" % len(texto))


def semear(perfil, tabela):
    if not re.fullmatch(r"vestrano_[a-z]+", tabela):
        raise SystemExit("semear: the table's name is vestrano_ and lower-case letters, not %r" % tabela)
    padrao = os.path.join(perfil, "Default")
    os.makedirs(padrao, exist_ok=True)
    for nome in REMOVIDOS:
        banco = sqlite3.connect(os.path.join(padrao, nome))
        try:
            with banco:
                banco.execute("CREATE TABLE IF NOT EXISTS %s (de TEXT)" % tabela)
                banco.execute("INSERT INTO %s VALUES (?)" % tabela, (nome,))
        finally:
            banco.close()


def main(argumentos):
    if argumentos[:1] == ["servir"] and len(argumentos) in (5, 6):
        servir(*argumentos[1:])
    elif argumentos[:1] == ["ler"] and len(argumentos) == 2:
        json.dump(ler(argumentos[1]), sys.stdout, ensure_ascii=True)
        print()
    elif argumentos[:1] == ["semear"] and len(argumentos) == 3:
        semear(*argumentos[1:])
    elif argumentos[:1] == ["travas"] and len(argumentos) == 3:
        json.dump(travas(*argumentos[1:]), sys.stdout, ensure_ascii=True)
        print()
    elif argumentos[:1] == ["nomes"] and len(argumentos) == 2:
        for linha in nomes(argumentos[1]):
            print(linha)
    else:
        raise SystemExit(__doc__.split("\n\n")[1])


if __name__ == "__main__":
    main(sys.argv[1:])
