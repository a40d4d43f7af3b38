#include "perfil_publico.h"

#include <gtest/gtest.h>

#include "preferencias.h"
#include "sistema_falso.h"

namespace {

using Chamadas = std::vector<std::vector<std::string>>;

const std::string kPerfil = "C:\\Users\\Ana\\AppData\\Local\\Vestrano\\navegador-totem";
const std::string kPadrao = kPerfil + "\\Default";
const std::string kPreferencias = kPadrao + "\\Preferences";
const std::string kMarca = kPerfil + "\\Vestrano-publico";
const std::string kTrava = kPerfil + "\\lockfile";
const std::string kOutras = R"({"session":{"restore_on_startup":4},"translate":{"enabled":true}})";

class PerfilPublico : public testing::Test {
 protected:
  void SetUp() override { mundo = SistemaFalso{}; }
  void existe(const std::string& nome, const std::string& conteudo = "x") {
    mundo.arquivos[kPadrao + "\\" + nome] = conteudo;
    mundo.caminhos[kPadrao + "\\" + nome] = TipoCaminho::arquivo;
  }
  SistemaFalso& mundo = sistemaFalso();
};

TEST_F(PerfilPublico, UmPerfilNovoGanhaAsPreferenciasEAMarca) {
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.chamadas, (Chamadas{{"criarPasta", kPadrao}, {"gravar", kPreferencias}, {"gravar", kMarca}}));
  EXPECT_EQ(mundo.arquivos[kPreferencias], tornarPublicas("").texto);
}

TEST_F(PerfilPublico, FormulariosESenhasSaemNaPrimeiraVezEQuandoOPerfilDeixouDeSerPublico) {
  for (const char* nome : {"Web Data", "Web Data-journal", "Login Data", "Login Data For Account", "Cookies",
                           "History"})
    existe(nome);
  existe("Preferences", kOutras);
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.chamadas, (Chamadas{{"apagar", kPadrao + "\\Web Data"},
                                      {"apagar", kPadrao + "\\Web Data-journal"},
                                      {"apagar", kPadrao + "\\Login Data"},
                                      {"apagar", kPadrao + "\\Login Data For Account"},
                                      {"criarPasta", kPadrao},
                                      {"gravar", kPreferencias},
                                      {"gravar", kMarca}}));
  // The service's session stays.
  EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\Cookies"), 1u);
  EXPECT_EQ(mundo.arquivos[kPreferencias], tornarPublicas(kOutras).texto);

  // Later starts: what the browser kept since (nothing, being public) is
  // not looked for again, and public preferences are not written again.
  existe("Web Data");
  mundo.chamadas.clear();
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.chamadas, Chamadas{});
  EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\Web Data"), 1u);

  // Preferences that lost a value (a person with the browser's settings
  // page, or a file Chromium refused and replaced with its defaults) get it
  // back, and what the browser could keep meanwhile goes again.
  mundo.arquivos[kPreferencias] = kOutras;
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.chamadas, (Chamadas{{"apagar", kPadrao + "\\Web Data"}, {"criarPasta", kPadrao},
                                      {"gravar", kPreferencias}}));
  EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\Web Data"), 0u);
}

TEST_F(PerfilPublico, CadaArmazemDeFormulariosESenhasSaiEOsDoServicoFicam) {
  // Spelled out here rather than taken from kDadosGuardados, so that a name
  // dropped from that list shows.
  const std::vector<std::string> apagados = {
      "Web Data",   "Web Data-journal",   "Account Web Data",       "Account Web Data-journal",
      "Login Data", "Login Data-journal", "Login Data For Account", "Login Data For Account-journal",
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
      "History",
  };
  for (const std::string& nome : apagados) existe(nome);
  for (const std::string& nome : ficam) existe(nome);
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  for (const std::string& nome : apagados) EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\" + nome), 0u) << nome;
  for (const std::string& nome : ficam) EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\" + nome), 1u) << nome;
  EXPECT_EQ(mundo.caminhos.count(kMarca), 1u);
}

TEST_F(PerfilPublico, ComONavegadorAbertoNadaETocado) {
  existe("Web Data");
  existe("Preferences", kOutras);
  mundo.presos = {kTrava};
  EXPECT_EQ(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.chamadas, Chamadas{});
  EXPECT_EQ(mundo.arquivos[kPreferencias], kOutras);
}

TEST_F(PerfilPublico, UmaFalhaEDitaEAMarcaEsperaOutraVez) {
  const struct {
    const char* nome;
    std::string SistemaFalso::*falha;
    std::string erro;              // the text that comes back
    bool preferenciasGravadas;     // Preferences public after it
  } casos[] = {
      {"a read-only Preferences", &SistemaFalso::falhaGravar, kPreferencias + ": Acesso negado.", false},
      {"Preferences unreadable: never replaced by a file that lost its keys", &SistemaFalso::falhaLer,
       kPreferencias + ": Acesso negado.", false},
      {"Web Data that cannot be deleted", &SistemaFalso::falhaApagar, kPadrao + "\\Web Data: Acesso negado.",
       true},
  };
  for (const auto& c : casos) {
    SetUp();
    existe("Web Data");
    existe("Preferences", kOutras);
    mundo.*c.falha = "Acesso negado.";
    EXPECT_EQ(tornarPerfilPublico(kPerfil), c.erro) << c.nome;
    EXPECT_EQ(mundo.caminhos.count(kMarca), 0u) << c.nome;
    EXPECT_EQ(mundo.arquivos[kPreferencias] == tornarPublicas(kOutras).texto, c.preferenciasGravadas) << c.nome;
    // Once the cause is gone, the next start does it all.
    mundo.*c.falha = "";
    EXPECT_EQ(tornarPerfilPublico(kPerfil), "") << c.nome;
    EXPECT_EQ(mundo.caminhos.count(kMarca), 1u) << c.nome;
    EXPECT_EQ(mundo.caminhos.count(kPadrao + "\\Web Data"), 0u) << c.nome;
    EXPECT_EQ(mundo.arquivos[kPreferencias], tornarPublicas(kOutras).texto) << c.nome;
  }
}

TEST_F(PerfilPublico, PreferenciasGrandesDemaisFicamComoEstao) {
  const std::string enorme(kLimitePreferencias + 1, ' ');
  existe("Preferences", enorme);
  EXPECT_NE(tornarPerfilPublico(kPerfil), "");
  EXPECT_EQ(mundo.arquivos[kPreferencias].size(), enorme.size());
  EXPECT_EQ(mundo.caminhos.count(kMarca), 0u);
}

}  // namespace
