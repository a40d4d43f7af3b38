#!/usr/bin/python3
"""A local copy of the service, for the real-browser tests and scripts/run.

    servico.py PORTA CERTIFICADO CHAVE REGISTRO

Serves HTTPS on 127.0.0.1:PORTA with a throwaway certificate for the domain
and its subdomains. Every address gets one page that shows, in large type,
the host, path and query it was asked for, but for two pages a person fills
in at a kiosk: /formulario (name, e-mail and phone, the name field focused)
and /entrar (a CPF and a password); each is sent by POST to its own address,
which answers with the plain page. /saidas holds what a customer could use
there to leave the kiosk: a link to another site (OUTRO_SITE), a file field,
a link that downloads a program (/instalar.exe, sent as a download), a link
to another page of the same host and one to the host's INSEGURO subdomain
(which the tests serve with a certificate that the browser does not trust),
each a large target below the top quarter. Each request for a page is a line of
REGISTRO: "<host> <method> <path and query>", and a POST's body follows on
the same line after a space, as the browser sent it (form-encoded). Every
page reports what the browser window looks like from inside (screen, window
and viewport sizes, and where each of its targets' centre is in the
viewport) to /_medida, logged to REGISTRO + ".medidas" as one JSON
object a line, so that the page log holds only what the launcher asked for
and what a person sent.
"""
import html
import http.server
import json
import ssl
import sys
import urllib.parse

# Every page's title, the browser window's title while a page of ours is shown.
TITULO = "Vestrano (cópia local)"

# Every page's content is centred (the ways out's at the bottom), leaving the
# screen's top quarter in the background colour alone: the tests look there
# for what the browser draws over a page.
MODELO = """<!doctype html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>{titulo}</title>
<link rel="icon" href="data:,">
<style>
  html, body {{ margin: 0; height: 100%; background: #0b5; color: #fff; font-family: sans-serif; }}
  main {{ display: flex; flex-direction: column; justify-content: center; height: 100%; padding: 0 4vw; }}
  p {{ margin: 0; font-size: 5vw; word-break: break-all; }}
  #host {{ font-size: 6vw; font-weight: bold; }}
  form {{ display: flex; flex-direction: column; gap: 2vh; width: 60vw; }}
  label {{ font-size: 3vw; }}
  input {{ font-size: 3vw; padding: 1vh 1vw; }}
  main.saidas {{ box-sizing: border-box; justify-content: flex-end; padding-bottom: 3vh; }}
  .alvo {{ display: block; box-sizing: border-box; width: 100%; height: 11vh; margin-top: 2vh; font-size: 3vw;
          color: #fff; background: #063; }}
</style></head>
<body><main class="{classe}">
{corpo}
</main>
<script>
  addEventListener("load", () => setTimeout(() => fetch("/_medida", {{
    method: "POST",
    body: JSON.stringify({{
      endereco: location.href,
      tela: [screen.width, screen.height],
      janela: [outerWidth, outerHeight],
      interior: [innerWidth, innerHeight],
      telaCheia: matchMedia("(display-mode: fullscreen)").matches,
      alvos: Object.fromEntries([...document.querySelectorAll(".alvo")].map(e => {{
        const r = e.getBoundingClientRect();
        return [e.id, [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]];
      }})),
    }}),
  }}), 300));
</script>
</body></html>
"""

SIMPLES = """  <p id="host">{host}</p>
  <p id="caminho">{caminho}</p>
  <p id="consulta">{consulta}</p>"""

# What a person fills in at a kiosk. Names and types as a store's own pages
# would have them: the browser decides from them what it offers to keep.
FORMULARIOS = {
    "/formulario": """  <form method="post" action="/formulario">
    <label>Nome <input name="nome" autofocus></label>
    <label>E-mail <input name="email" type="email"></label>
    <label>Telefone <input name="telefone" type="tel"></label>
    <button>Enviar</button>
  </form>""",
    "/entrar": """  <form method="post" action="/entrar">
    <label>CPF <input name="cpf" autocomplete="username" autofocus></label>
    <label>Senha <input name="senha" type="password" autocomplete="current-password"></label>
    <button>Entrar</button>
  </form>""",
}


# Another site, not the domain's: the tests map its name to this service too,
# so that a request the browser let out would be in the log.
OUTRO_SITE = "outro-site.example"
# The subdomain that the tests serve with a certificate of another key.
INSEGURO = "inseguro"

SAIDAS = """  <a id="fora" class="alvo" href="https://%s/">Outro site</a>
  <input id="arquivo" class="alvo" type="file">
  <a id="baixar" class="alvo" href="/instalar.exe" download>Baixar o programa</a>
  <a id="dentro" class="alvo" href="/saidas?pagina=2">Outra página</a>
  <a id="inseguro" class="alvo" href="https://%s.{host}/">Certificado inválido</a>""" % (OUTRO_SITE, INSEGURO)

# What /instalar.exe sends: a Windows program's first bytes, as a store's
# customer could be offered one.
PROGRAMA = b"MZ" + bytes(510)


class Servico(http.server.BaseHTTPRequestHandler):
    registro = None

    def registrar(self, linha):
        with open(self.registro, "a", encoding="utf-8") as f:
            f.write("%s %s\n" % (self.headers.get("Host", ""), linha))

    def responder(self, corpo, classe=""):
        partes = urllib.parse.urlsplit(self.path)
        if corpo is None:
            corpo = SIMPLES.format(host=html.escape(self.headers.get("Host", "")),
                                   caminho=html.escape(urllib.parse.unquote(partes.path)),
                                   consulta=html.escape(urllib.parse.unquote(partes.query)))
        dados = MODELO.format(titulo=TITULO, corpo=corpo, classe=classe).encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(dados)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(dados)

    def do_GET(self):
        self.registrar("GET " + self.path)
        caminho = urllib.parse.urlsplit(self.path).path
        if caminho == "/saidas":
            self.responder(SAIDAS.format(host=html.escape(self.headers.get("Host", ""))), "saidas")
        elif caminho == "/instalar.exe":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", 'attachment; filename="instalar.exe"')
            self.send_header("Content-Length", str(len(PROGRAMA)))
            self.end_headers()
            self.wfile.write(PROGRAMA)
        else:
            self.responder(FORMULARIOS.get(caminho))

    def do_POST(self):
        dados = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/_medida":
            medida = json.loads(dados)
            with open(self.registro + ".medidas", "a", encoding="utf-8") as f:
                f.write(json.dumps(medida, ensure_ascii=False) + "\n")
            self.send_response(204)
            self.end_headers()
            return
        # A form sent: logged with what was typed, and answered with a page
        # without the form, as a real service moves on once it has the data.
        self.registrar("POST %s %s" % (self.path, dados.decode("ascii", "replace")))
        self.responder(None)

    def log_message(self, *_):
        pass  # the log is REGISTRO


def main():
    porta, certificado, chave, registro = sys.argv[1:5]
    Servico.registro = registro
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(certificado, chave)
    servidor = http.server.ThreadingHTTPServer(("127.0.0.1", int(porta)), Servico)
    servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    print("pronto", flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    main()
