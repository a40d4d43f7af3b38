#include "opcoes.h"

#include "configuracao.h"
#include "texto.h"

using configuracao::dominio;

namespace {

bool ehMinusculaOuDigito(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool ehCaractereDeHost(char c) {
  return ehMinusculaOuDigito(c) || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
}

std::string asciiMinusculas(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

bool terminaCom(std::string_view s, std::string_view fim) {
  return s.size() >= fim.size() && s.substr(s.size() - fim.size()) == fim;
}

std::string origem() { return "https://" + std::string(dominio); }

}  // namespace

std::string chaveDe(std::string_view argumento) {
  const size_t inicio = argumento.find_first_not_of("-/");
  return inicio == std::string_view::npos ? std::string() : minusculas(argumento.substr(inicio));
}

bool casaRotulo(std::string_view valor) {
  if (valor.size() < 2 || valor.size() > 41 || !ehMinusculaOuDigito(valor[0])) return false;
  for (char c : valor.substr(1))
    if (!ehMinusculaOuDigito(c) && c != '-') return false;
  return true;
}

bool enderecoAceito(std::string_view argumento, std::string_view dominio) {
  const std::string_view t = aparar(argumento);
  constexpr std::string_view esquema = "https://";
  if (t.size() < esquema.size() || asciiMinusculas(t.substr(0, esquema.size())) != esquema) return false;

  const std::string_view resto = t.substr(esquema.size());
  const size_t fimAutoridade = resto.find_first_of("/\\?#");
  const std::string_view autoridade = resto.substr(0, fimAutoridade);
  std::string_view host = autoridade.substr(autoridade.rfind('@') + 1);  // npos + 1 == 0
  const size_t doisPontos = host.rfind(':');
  if (doisPontos != std::string_view::npos &&
      host.find_first_not_of("0123456789", doisPontos + 1) == std::string_view::npos)
    host = host.substr(0, doisPontos);
  for (char c : host)
    if (!ehCaractereDeHost(c)) return false;

  const std::string nome = asciiMinusculas(host);
  if (nome == dominio) {
    // The service's own host only in the plain form origin + "/".
    return host.size() == autoridade.size() && fimAutoridade != std::string_view::npos &&
           resto[fimAutoridade] == '/';
  }
  return terminaCom(nome, "." + std::string(dominio));
}

Abertura lerOpcoes(std::string_view modo, const std::vector<std::string>& argumentos) {
  const bool edicao = modo == "totem" || modo == "balanca";
  Abertura abertura{origem() + "/app" + (edicao ? "?modo=" + std::string(modo) : ""), edicao};

  const size_t n = argumentos.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string chave = chaveDe(argumentos[i]);
    const bool temValor = i + 1 < n;

    if (chave == "url") {
      if (temValor && enderecoAceito(argumentos[i + 1], dominio)) abertura.endereco = argumentos[++i];
    } else if (chave == "kiosk" || chave == "quiosque") {
      abertura.emQuiosque = true;
    } else if (chave == "janela") {
      abertura.emQuiosque = false;
    } else if (chave == "painel") {
      abertura.endereco = origem() + "/painel";
    } else if (chave == "trocar") {
      if (!modo.empty()) abertura.endereco = origem() + "/app?modo=" + std::string(modo) + "&trocar=1";
    } else if (chave == "totem" || chave == "balanca") {
      const std::string valor = temValor ? minusculas(aparar(argumentos[i + 1])) : std::string();
      if (casaRotulo(valor)) {
        abertura = {"https://" + valor + "." + std::string(dominio) + "/" + chave, true};
        ++i;
      }
    }
  }
  return abertura;
}
