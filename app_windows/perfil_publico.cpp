#include "perfil_publico.h"

#include "caminho.h"
#include "preferencias.h"
#include "sistema.h"

namespace {

// Chromium's own lock in its user-data folder, held while it runs.
constexpr std::string_view kTrava = "lockfile";

std::string primeiro(const std::string& a, const std::string& b) { return a.empty() ? b : a; }

// A failure's text with the file it concerns, for the watchman's record.
std::string sobre(std::string_view caminho, const std::string& erro) {
  return erro.empty() ? erro : std::string(caminho) + ": " + erro;
}

}  // namespace

std::string tornarPerfilPublico(std::string_view pasta) {
  if (arquivoPreso(juntarCaminho({pasta, kTrava}))) return std::string();
  const std::string padrao = juntarCaminho({pasta, "Default"});
  const std::string marca = juntarCaminho({pasta, kMarcaPublico});
  const bool primeiraVez = tipoDe(marca) == TipoCaminho::ausente;

  const std::string arquivo = juntarCaminho({padrao, "Preferences"});
  std::string conteudo;
  std::string erroPreferencias = lerArquivo(arquivo, conteudo, kLimitePreferencias);
  // Unreadable is not the same as absent: a file we could not read is
  // never replaced by one that lost all its other settings.
  const PreferenciasPublicas publicas = erroPreferencias.empty() ? tornarPublicas(conteudo) : PreferenciasPublicas{};

  // What the browser may have kept while the profile was not public is
  // removed: at the first start on it (an earlier version), and whenever a
  // start finds it not public again (its settings turned back on, or a file
  // that Chromium refused, after which it ran on its defaults).
  std::string erro;
  if (primeiraVez || publicas.mudou)
    for (const std::string_view nome : kDadosGuardados) {
      const std::string dados = juntarCaminho({padrao, nome});
      erro = primeiro(erro, sobre(dados, apagarArquivo(dados)));
    }
  if (publicas.mudou) {
    erroPreferencias = criarPasta(padrao);
    if (erroPreferencias.empty()) erroPreferencias = gravarArquivo(arquivo, publicas.texto);
  }
  erro = primeiro(erro, sobre(arquivo, erroPreferencias));
  // Only once both held: otherwise the next start tries again.
  if (primeiraVez && erro.empty())
    erro = sobre(marca, gravarArquivo(marca, "Os dados de formulário e as senhas que o navegador guardava "
                                             "foram apagados.\r\n"));
  return erro;
}
