#!/usr/bin/python3
"""The hosted Windows job's helper for the kiosk's public profile: a page
that a customer types into, and what the browser's profile kept of it.

    quiosque_publico.py servir PORTA CERTIFICADO CHAVE REGISTRO
    quiosque_publico.py ler PERFIL
    quiosque_publico.py semear PERFIL TABELA

servir: HTTPS on 127.0.0.1:PORTA with the given certificate (PEM) and key
(PKCS#8 PEM). /formulario is a form (name, e-mail, phone) whose POST to
/enviar leads to /entrar, a login (user, password) whose POST to /sessao sets
the cookie `sessao` and leads to /inicio, a page with no form. Each page,
once loaded, asks for /pronto?pagina=<its name>, and for
/pronto?pagina=<its name>&foco=<the field's name> when a field gets the
focus (no field has it before a click): the job types only into a field
that said so. Every request is a JSON line of REGISTRO: method, path, the
page and the field (for /pronto), the `sessao` cookie it carried, the
fields posted and the session given.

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
AFINS = re.compile(r"autofill|password|credential|passkey|wallet|shopping|translate", re.I)

ESTILO = """<style>
  html, body { margin: 0; height: 100%; font-family: sans-serif; }
  form { display: flex; flex-direction: column; height: 100%; }
  input, button { flex: 1; width: 100%; box-sizing: border-box; margin: 0; font-size: 6vh; }
</style>"""


def pagina(nome, titulo, corpo):
    # Four bands of a quarter of the screen each: the first field fills the
    # top quarter, where the job clicks, whatever the screen's size.
    return ("""<!doctype html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>%(titulo)s</title>
<link rel="icon" href="data:,">%(estilo)s</head>
<body>%(corpo)s
<script>
  addEventListener("load", () => fetch("/pronto?pagina=%(nome)s"));
  addEventListener("focusin", (e) => fetch("/pronto?pagina=%(nome)s&foco=" + encodeURIComponent(e.target.name)));
</script>
</body></html>
""" % {"titulo": titulo, "estilo": ESTILO, "corpo": corpo, "nome": nome}).encode("utf-8")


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
}


class Pedido(http.server.BaseHTTPRequestHandler):
    registro = None
    trava = threading.Lock()

    def registrar(self, **dados):
        cookie = http.cookies.SimpleCookie()
        try:
            cookie.load(self.headers.get("Cookie", ""))
        except http.cookies.CookieError:
            pass
        linha = {"metodo": self.command, "caminho": urllib.parse.urlsplit(self.path).path,
                 "cookie": cookie["sessao"].value if "sessao" in cookie else None}
        linha.update(dados)
        with self.trava, open(self.registro, "a", encoding="utf-8") as f:
            f.write(json.dumps(linha, ensure_ascii=False) + "\n")

    def responder(self, status, corpo=b"", cabecalhos=()):
        self.send_response(status)
        for nome, valor in cabecalhos:
            self.send_header(nome, valor)
        if corpo:
            self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(corpo)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(corpo)

    def do_GET(self):
        partes = urllib.parse.urlsplit(self.path)
        if partes.path == "/pronto":
            consulta = urllib.parse.parse_qs(partes.query)
            self.registrar(**{chave: consulta[chave][0] for chave in ("pagina", "foco") if chave in consulta})
            self.responder(204)
        else:
            self.registrar()
            if partes.path in PAGINAS:
                self.responder(200, PAGINAS[partes.path])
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


def servir(porta, certificado, chave, registro):
    Pedido.registro = registro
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
    if argumentos[:1] == ["servir"] and len(argumentos) == 5:
        servir(*argumentos[1:])
    elif argumentos[:1] == ["ler"] and len(argumentos) == 2:
        json.dump(ler(argumentos[1]), sys.stdout, ensure_ascii=True)
        print()
    elif argumentos[:1] == ["semear"] and len(argumentos) == 3:
        semear(*argumentos[1:])
    else:
        raise SystemExit(__doc__.split("\n\n")[1])


if __name__ == "__main__":
    main(sys.argv[1:])
