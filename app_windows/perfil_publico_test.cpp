#include "perfil_publico.h"

#include <gtest/gtest.h>

#include "configuracao.h"
#include "preferencias.h"
#include "sistema_falso.h"

namespace {

using Chamadas = std::vector<std::vector<std::string>>;

const std::string kPerfil = "C:\\Users\\Ana\\AppData\\Local\\Vestrano\\navegador-totem";
const std::string kPadrao = kPerfil + "\\Default";
const std::string kPreferencias = kPadrao + "\\Preferences";
const std::string kEstadoLocal = kPerfil + "\\Local State";
const std::string kMarca = kPerfil + "\\Vestrano-publico";
const std::string kTrava = kPerfil + "\\lockfile";
const std::string kOutras = R"({"session":{"restore_on_startup":4},"translate":{"enabled":true}})";
// A Local State as a person's use leaves it: another profile, the last used.
const std::string kOutroEstado =
    R"({"browser":{"enabled_labs_experiments":[]},"profile":{"info_cache":{"Default":{},"Profile 1":{}},)"
    R"("last_used":"Profile 1","add_person_enabled":true}})";

std::string publico(ArquivoDoPerfil arquivo, const std::string& conteudo = "") {
  return mesclar(conteudo, valoresDe(arquivo)).texto;
}

class PerfilPublico : public testing::Test {
 protected:
  void SetUp() override { mundo = SistemaFalso{}; }
  void existe(const std::string& nome, const std::string& conteudo = "x") {
    mundo.arquivos[kPadrao + "\\" + nome] = conteudo;
    mundo.caminhos[kPadrao + "\\" + nome] = TipoCaminho::arquivo;
  }
  void estado(const std::string& conteudo) {
    mundo.arquivos[kEstadoLocal] = conteudo;
    mundo.caminhos[kEstadoLocal] = TipoCaminho::arquivo;
  }
  SistemaFalso& mundo = sistemaFalso();
};

TEST_F(PerfilPublico, UmPerfilNovoGanhaOsDoisArquivosEAMarca) {
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.chamadas, (Chamadas{{"criarPasta", kPadrao},
                                      {"gravar", kPreferencias},
                                      {"gravar", kEstadoLocal},
                                      {"gravar", kMarca}}));
  // Each value of the table in its own file, and in no other.
  for (const ValorDoPerfil& linha : kPerfilPublico) {
    const bool nasPreferencias = linha.arquivo == ArquivoDoPerfil::preferencias;
    const std::string& seu = mundo.arquivos[nasPreferencias ? kPreferencias : kEstadoLocal];
    const std::string& outro = mundo.arquivos[nasPreferencias ? kEstadoLocal : kPreferencias];
    EXPECT_FALSE(mesclar(seu, {linha.valor}).mudou) << linha.valor.caminho;
    EXPECT_TRUE(mesclar(outro, {linha.valor}).mudou) << linha.valor.caminho;
  }
}

TEST_F(PerfilPublico, CadaValorDaTabelaEJsonEOServicoEstaNaListaPermitida) {
  // A value that is no JSON would be skipped without a word.
  for (const ValorDoPerfil& linha : kPerfilPublico)
    EXPECT_NE(mesclar("{}", {linha.valor}).texto, "{}") << linha.valor.caminho;
  // Every page but the service's is blocked: without its own domain in the
  // list, the kiosk would block the service itself.
  const std::string permitidos = std::string(configuracao::hostsPermitidos);
  EXPECT_EQ(permitidos.rfind("[\"" + std::string(configuracao::dominio) + "\"", 0), 0u) << permitidos;
  EXPECT_FALSE(mesclar(publico(ArquivoDoPerfil::preferencias),
                       {{"policy.url_allowlist", "[\"" + std::string(configuracao::dominio) + "\"]"}})
                   .mudou);
}

TEST_F(PerfilPublico, OsDadosSaemNaPrimeiraVezEQuandoOPerfilDeixouDeSerPublico) {
  for (const char* nome : {"Web Data", "Web Data-journal", "Login Data", "History", "Cookies"}) existe(nome);
  existe("Preferences", kOutras);
  estado(kOutroEstado);
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.chamadas, (Chamadas{{"apagar", kPadrao + "\\Web Data"},
                                      {"apagar", kPadrao + "\\Web Data-journal"},
                                      {"apagar", kPadrao + "\\Login Data"},
                                      {"apagar", kPadrao + "\\History"},
                                      {"criarPasta", kPadrao},
                                      {"gravar", kPreferencias},
                                      {"gravar", kEstadoLocal},
                                      {"gravar", kMarca}}));
  // The service's session stays, and every other setting of both files.
  EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\Cookies"), 1u);
  EXPECT_EQ(mundo.arquivos[kPreferencias], publico(ArquivoDoPerfil::preferencias, kOutras));
  EXPECT_EQ(mundo.arquivos[kEstadoLocal], publico(ArquivoDoPerfil::estadoLocal, kOutroEstado));
  EXPECT_NE(mundo.arquivos[kEstadoLocal].find(R"("info_cache":{"Default":{},"Profile 1":{}})"), std::string::npos);

  // Later starts: what the browser kept since (nothing, being public) is
  // not looked for again, and public files are not written again.
  existe("History");
  mundo.chamadas.clear();
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.chamadas, Chamadas{});
  EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\History"), 1u);

  // Either file that lost a value (a person with the browser's settings,
  // another profile opened, a file Chromium refused and reset) gets it
  // back, and what the browser could keep meanwhile goes again.
  const struct {
    const char* nome;
    std::string arquivo, conteudo;
  } perdas[] = {
      {"Preferences", kPreferencias, kOutras},
      {"Local State", kEstadoLocal, kOutroEstado},
  };
  for (const auto& p : perdas) {
    mundo.chamadas.clear();
    mundo.arquivos[p.arquivo] = p.conteudo;
    EXPECT_EQ(tornarPerfilPublico(kPerfil), "") << p.nome;
    Chamadas esperadas = {{"apagar", kPadrao + "\\History"}};
    if (p.arquivo == kPreferencias) esperadas.push_back({"criarPasta", kPadrao});
    esperadas.push_back({"gravar", p.arquivo});
    EXPECT_EQ(mundo.chamadas, esperadas) << p.nome;
    EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\History"), 0u) << p.nome;
    existe("History");
  }
}

TEST_F(PerfilPublico, CadaArmazemDoQueOsClientesDeixamSaiEOsDoServicoFicam) {
  // Spelled out here rather than taken from kDadosGuardados, so that a name
  // dropped from that list shows.
  const std::vector<std::string> apagados = {
      "Web Data",      "Web Data-journal",   "Account Web Data",       "Account Web Data-journal",
      "Login Data",    "Login Data-journal", "Login Data For Account", "Login Data For Account-journal",
      "History",       "History-journal",    "Visited Links",          "Top Sites",
      "Top Sites-journal", "Shortcuts",      "Shortcuts-journal",
  };
  // The service's session and the sites' storage, where Chromium keeps them
  // today (its cookies under Network) and where older versions kept them.
  const std::vector<std::string> ficam = {
      "Network\\Cookies",
      "Network\\Cookies-journal",
      "Cookies",
      "Local Storage\\leveldb\\000003.log",
      "Session Storage\\000003.log",
      "IndexedDB\\https_loja.vestrano.com.br_0.indexeddb.leveldb\\000003.log",
      "Service Worker\\Database\\000003.log",
  };
  for (const std::string& nome : apagados) existe(nome);
  for (const std::string& nome : ficam) existe(nome);
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  for (const std::string& nome : apagados) EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\" + nome), 0u) << nome;
  for (const std::string& nome : ficam) EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\" + nome), 1u) << nome;
  EXPECT_EQ(mundo.caminhos.count(kMarca), 1u);
}

TEST_F(PerfilPublico, UmPerfilPublicoDeAntesPerdeOHistoricoUmaVez) {
  // An earlier version's public profile: its marker, the five values that
  // it set, and the history that it let the browser keep.
  mundo.caminhos[kMarca] = TipoCaminho::arquivo;
  existe("Preferences", mesclar("", {{"autofill.profile_enabled", "false"},
                                     {"autofill.credit_card_enabled", "false"},
                                     {"credentials_enable_service", "false"},
                                     {"profile.password_manager_enabled", "false"},
                                     {"translate.enabled", "false"}})
                            .texto);
  existe("History");
  existe("Visited Links");
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\History"), 0u);
  EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\Visited Links"), 0u);
  existe("History");
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\History"), 1u);
}

TEST_F(PerfilPublico, OZoomDeUmClienteNaoFica) {
  // A public profile after a customer zoomed the service's page: Chromium
  // keeps it per site, beside the default zoom.
  const std::string site = R"({"x":{")" + std::string(configuracao::dominio) + R"(":{"zoom_level":2.2}}})";
  mundo.caminhos[kMarca] = TipoCaminho::arquivo;
  existe("Preferences", mesclar(publico(ArquivoDoPerfil::preferencias), {{"partition.per_host_zoom_levels", site},
                                                                          {"partition.default_zoom_level", R"({"x":0.5})"}})
                            .texto);
  estado(publico(ArquivoDoPerfil::estadoLocal));
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  const std::string& depois = mundo.arquivos[kPreferencias];
  EXPECT_EQ(depois.find("2.2"), std::string::npos) << depois;
  EXPECT_NE(depois.find(R"("per_host_zoom_levels":{})"), std::string::npos) << depois;
  EXPECT_NE(depois.find(R"("default_zoom_level":{"x":0.5})"), std::string::npos) << "the rest kept: " << depois;
}

TEST_F(PerfilPublico, ComONavegadorAbertoNadaETocado) {
  existe("Web Data");
  existe("Preferences", kOutras);
  estado(kOutroEstado);
  mundo.presos = {kTrava};
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.chamadas, Chamadas{});
  EXPECT_EQ(mundo.arquivos[kPreferencias], kOutras);
  EXPECT_EQ(mundo.arquivos[kEstadoLocal], kOutroEstado);
}

TEST_F(PerfilPublico, UmaFalhaEDitaEAMarcaEsperaOutraVez) {
  const struct {
    const char* nome;
    std::string SistemaFalso::*falha;
    std::string erro;           // the text that comes back
    bool arquivosGravados;      // both files public after it
  } casos[] = {
      {"read-only files", &SistemaFalso::falhaGravar, kPreferencias + ": Acesso negado.", false},
      {"files unreadable: never replaced by ones that lost their keys", &SistemaFalso::falhaLer,
       kPreferencias + ": Acesso negado.", false},
      {"Web Data that cannot be deleted", &SistemaFalso::falhaApagar, kPadrao + "\\Web Data: Acesso negado.", true},
  };
  for (const auto& c : casos) {
    SetUp();
    existe("Web Data");
    existe("Preferences", kOutras);
    estado(kOutroEstado);
    mundo.*c.falha = "Acesso negado.";
    EXPECT_EQ(tornarPerfilPublico(kPerfil), c.erro) << c.nome;
    EXPECT_EQ(mundo.caminhos.count(kMarca), 0u) << c.nome;
    EXPECT_EQ(mundo.arquivos[kPreferencias] == publico(ArquivoDoPerfil::preferencias, kOutras), c.arquivosGravados)
        << c.nome;
    EXPECT_EQ(mundo.arquivos[kEstadoLocal] == publico(ArquivoDoPerfil::estadoLocal, kOutroEstado),
              c.arquivosGravados)
        << c.nome;
    // Once the cause is gone, the next start does it all.
    mundo.*c.falha = "";
    EXPECT_EQ(tornarPerfilPublico(kPerfil), "") << c.nome;
    EXPECT_EQ(mundo.caminhos.count(kMarca), 1u) << c.nome;
    EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\Web Data"), 0u) << c.nome;
    EXPECT_EQ(mundo.arquivos[kPreferencias], publico(ArquivoDoPerfil::preferencias, kOutras)) << c.nome;
    EXPECT_EQ(mundo.arquivos[kEstadoLocal], publico(ArquivoDoPerfil::estadoLocal, kOutroEstado)) << c.nome;
  }
}

TEST_F(PerfilPublico, ArquivosGrandesDemaisFicamComoEstao) {
  const std::string enorme(kLimitePreferencias + 1, ' ');
  for (const std::string& arquivo : {kPreferencias, kEstadoLocal}) {
    SetUp();
    existe("Preferences", kOutras);
    estado(kOutroEstado);
    mundo.arquivos[arquivo] = enorme;
    EXPECT_EQ(tornarPerfilPublico(kPerfil), arquivo + ": arquivo grande demais");
    EXPECT_EQ(mundo.arquivos[arquivo].size(), enorme.size());
    EXPECT_EQ(mundo.caminhos.count(kMarca), 0u);
  }
}

}  // namespace
