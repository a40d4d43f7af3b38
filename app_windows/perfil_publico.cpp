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

// One settings file of the profile: where it is, and what the merge made of it.
struct Arquivo {
  ArquivoDoPerfil qual;
  std::string caminho;
  std::string erro;  // reading it, then writing it
  Mescla mescla;
};

}  // namespace

std::string tornarPerfilPublico(std::string_view pasta) {
  if (arquivoPreso(juntarCaminho({pasta, kTrava}))) return std::string();
  const std::string padrao = juntarCaminho({pasta, "Default"});
  const std::string marca = juntarCaminho({pasta, kMarcaPublico});
  const bool primeiraVez = tipoDe(marca) == TipoCaminho::ausente;

  Arquivo arquivos[] = {
      {ArquivoDoPerfil::preferencias, juntarCaminho({padrao, "Preferences"}), {}, {}},
      {ArquivoDoPerfil::estadoLocal, juntarCaminho({pasta, "Local State"}), {}, {}},
  };
  bool algumMudou = false;
  for (Arquivo& a : arquivos) {
    std::string conteudo;
    a.erro = lerArquivo(a.caminho, conteudo, kLimitePreferencias);
    // Unreadable is not the same as absent: a file we could not read is
    // never replaced by one that lost all its other settings.
    if (a.erro.empty()) a.mescla = mesclar(conteudo, valoresDe(a.qual));
    algumMudou = algumMudou || a.mescla.mudou;
  }

  // What the browser may have kept while the profile was not public is
  // removed: at the first start on it (an earlier version), and whenever a
  // start finds it not public again (its settings turned back on, a file
  // that Chromium refused, after which it ran on its defaults, or values
  // that an earlier version did not set).
  std::string erro;
  if (primeiraVez || algumMudou)
    for (const std::string_view nome : kDadosGuardados) {
      const std::string dados = juntarCaminho({padrao, nome});
      erro = primeiro(erro, sobre(dados, apagarArquivo(dados)));
    }
  for (Arquivo& a : arquivos) {
    if (!a.mescla.mudou) continue;
    if (a.qual == ArquivoDoPerfil::preferencias) a.erro = criarPasta(padrao);
    if (a.erro.empty()) a.erro = gravarArquivo(a.caminho, a.mescla.texto);
  }
  for (const Arquivo& a : arquivos) erro = primeiro(erro, sobre(a.caminho, a.erro));
  // Only once all held: otherwise the next start tries again.
  if (primeiraVez && erro.empty())
    erro = sobre(marca, gravarArquivo(marca, "Os dados de formulário, as senhas e o histórico que o navegador "
                                             "guardava foram apagados.\r\n"));
  return erro;
}
