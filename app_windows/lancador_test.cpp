#include "lancador.h"

#include <gtest/gtest.h>

#include "configuracao.h"
#include "perfil_publico.h"
#include "preferencias.h"
#include "pc_de_teste.h"
#include "sistema_falso.h"

namespace {

using Chamadas = std::vector<std::vector<std::string>>;

const std::string kSemNavegador =
    "Não achei o Microsoft Edge nem o Google Chrome neste computador.\n\n"
    "O Vestrano vai abrir no navegador padrão. Para usar a balança, instale o Google Chrome ou o Edge.";
const std::string& kEdge = kEdgeDoPc;
const std::string& kPerfil = kPerfilDoPc;

std::string origem() { return "https://" + std::string(configuracao::dominio); }

class LancadorTeste : public testing::Test {
 protected:
  void SetUp() override { prepararPcComEdge(mundo); }
  std::vector<std::string> iniciarEdge(std::vector<std::string> argumentos) {
    std::vector<std::string> r = {"iniciar", kEdge};
    r.insert(r.end(), argumentos.begin(), argumentos.end());
    return r;
  }
  SistemaFalso& mundo = sistemaFalso();
};

TEST_F(LancadorTeste, ArgumentosNosDoisModos) {
  const std::vector<std::string> fixos = {"--user-data-dir=C:\\p q", "--no-first-run", "--no-default-browser-check",
                                          "--disable-features=Translate",
                                          "--autoplay-policy=no-user-gesture-required"};
  std::vector<std::string> quiosque = fixos, janela = fixos;
  quiosque.insert(quiosque.end(), {"--kiosk", "https://x/a b"});
  janela.insert(janela.end(), {"--app=https://x/a b", "--start-maximized"});
  EXPECT_EQ(argumentosNavegador("C:\\p q", {"https://x/a b", true}), quiosque);
  EXPECT_EQ(argumentosNavegador("C:\\p q", {"https://x/a b", false}), janela);
}

TEST_F(LancadorTeste, PastaPerfilPorEdicao) {
  EXPECT_EQ(pastaPerfil("totem"), kPerfil);
  EXPECT_EQ(pastaPerfil(""), "C:\\Users\\Ana Maria\\AppData\\Local\\Vestrano\\navegador");
  EXPECT_EQ(pastaPerfil("totem"), kPerfil);  // an existing folder is reused
  EXPECT_EQ(mundo.chamadas, (Chamadas{{"criarPasta", kPerfil},
                                      {"criarPasta", "C:\\Users\\Ana Maria\\AppData\\Local\\Vestrano\\navegador"},
                                      {"criarPasta", kPerfil}}));
  mundo.ambiente.erase("LOCALAPPDATA");
  EXPECT_EQ(pastaPerfil("balanca"), "Vestrano\\navegador-balanca");
}

TEST_F(LancadorTeste, IniciaOEdgeEmQuiosque) {
  EXPECT_EQ(lancar("totem", {}).desfecho, Desfecho::iniciado);
  EXPECT_EQ(mundo.chamadas,
            (Chamadas{{"criarPasta", kPerfil},
                      iniciarEdge({"--user-data-dir=" + kPerfil, "--no-first-run", "--no-default-browser-check",
                                   "--disable-features=Translate", "--autoplay-policy=no-user-gesture-required",
                                   "--kiosk", origem() + "/app?modo=totem"})}));
}

TEST_F(LancadorTeste, JanelaEmVezDeQuiosque) {
  lancar("totem", {"painel", "janela"});
  ASSERT_EQ(mundo.chamadas.size(), 2u);
  const std::vector<std::string>& inicio = mundo.chamadas[1];
  ASSERT_EQ(inicio.size(), 9u);
  EXPECT_EQ(inicio[7], "--app=" + origem() + "/painel");
  EXPECT_EQ(inicio[8], "--start-maximized");
}

TEST_F(LancadorTeste, FalhaAoCriarAPastaEIgnorada) {
  mundo.falhaCriarPasta = "Acesso negado.";
  lancar("totem", {});
  ASSERT_EQ(mundo.chamadas.size(), 2u);
  EXPECT_EQ(mundo.chamadas[1][0], "iniciar");
  EXPECT_EQ(mundo.chamadas[1][2], "--user-data-dir=" + kPerfil);
}

TEST_F(LancadorTeste, OPerfilETornadoPublicoAntesDoInicio) {
  mundo.arquivos.clear();
  mundo.caminhos.erase(kPerfil + "\\Vestrano-publico");
  const Lancamento feito = tentarLancar("totem", {});
  ASSERT_EQ(mundo.chamadas.size(), 6u);
  EXPECT_EQ(mundo.chamadas[2], (std::vector<std::string>{"gravar", kPerfil + "\\Default\\Preferences"}));
  EXPECT_EQ(mundo.chamadas[3], (std::vector<std::string>{"gravar", kPerfil + "\\Local State"}));
  EXPECT_EQ(mundo.chamadas[5][0], "iniciar");
  EXPECT_EQ(feito.erroPerfil, "");
  // A profile that cannot be written is no reason to leave the kiosk down;
  // the watchman is told why.
  SetUp();
  mundo.arquivos.clear();
  mundo.falhaGravar = "Acesso negado.";
  const Lancamento mesmoAssim = lancar("totem", {});
  EXPECT_EQ(mesmoAssim.desfecho, Desfecho::iniciado);
  EXPECT_EQ(mesmoAssim.erroPerfil, kPerfil + "\\Default\\Preferences: Acesso negado.");
  EXPECT_EQ(mundo.chamadas.back()[0], "iniciar");
  // With no browser, no profile at all.
  SetUp();
  mundo.arquivos.clear();
  mundo.caminhos.erase(kEdge);
  tentarLancar("totem", {});
  EXPECT_EQ(mundo.chamadas, Chamadas{});
}

TEST_F(LancadorTeste, FalhaAoIniciarDaUmAvisoESemMaisNada) {
  mundo.falhaIniciar = "Formato de EXE inválido para C:\\x.exe.";
  const Lancamento feito = lancar("totem", {});
  EXPECT_EQ(feito.desfecho, Desfecho::falhou);
  EXPECT_EQ(feito.erro, mundo.falhaIniciar);  // what the watchman records
  EXPECT_EQ(feito.navegador, mundo.chamadas[1][1]);
  ASSERT_EQ(mundo.chamadas.size(), 3u);
  EXPECT_EQ(mundo.chamadas[1][0], "iniciar");
  EXPECT_EQ(mundo.chamadas[2], (std::vector<std::string>{
                                   "aviso", "Vestrano",
                                   "Não deu para abrir o navegador: Formato de EXE inválido para C:\\x.exe."}));
}

TEST_F(LancadorTeste, SemNavegadorAvisaEDepoisAbreNoPadrao) {
  mundo.caminhos.clear();
  const Lancamento feito = lancar("totem", {"janela", "totem", "loja"});
  EXPECT_EQ(feito.desfecho, Desfecho::semNavegador);
  EXPECT_EQ(feito.navegador, "");
  EXPECT_EQ(feito.endereco, "https://loja." + std::string(configuracao::dominio) + "/totem");
  EXPECT_EQ(mundo.chamadas,
            (Chamadas{{"aviso", "Vestrano", kSemNavegador},
                      {"iniciar", "C:\\Windows\\system32\\rundll32.exe", "url.dll,FileProtocolHandler",
                       "https://loja." + std::string(configuracao::dominio) + "/totem"}}));
}

TEST_F(LancadorTeste, TentarLancarNaoAvisaNemEntregaAoPadrao) {
  // What the watchman uses: a kiosk never ends in a notice nobody can
  // click, nor in another browser it could not guard.
  const struct {
    const char* nome;
    bool semNavegador;
    std::string falha;
    Desfecho desfecho;
    size_t chamadas;  // the profile folder and the start, or nothing
  } casos[] = {
      {"no browser", true, "", Desfecho::semNavegador, 0},
      {"a failed start", false, "Formato de EXE inválido.", Desfecho::falhou, 2},
      {"a start", false, "", Desfecho::iniciado, 2},
  };
  for (const auto& c : casos) {
    SetUp();
    if (c.semNavegador) mundo.caminhos.clear();
    mundo.falhaIniciar = c.falha;
    const Lancamento feito = tentarLancar("totem", {"totem", "loja"});
    EXPECT_EQ(feito.desfecho, c.desfecho) << c.nome;
    EXPECT_EQ(feito.erro, c.falha) << c.nome;
    EXPECT_EQ(feito.endereco, "https://loja." + std::string(configuracao::dominio) + "/totem") << c.nome;
    ASSERT_EQ(mundo.chamadas.size(), c.chamadas) << c.nome;
    for (const auto& chamada : mundo.chamadas) EXPECT_NE(chamada[0], "aviso") << c.nome;
  }
}

TEST_F(LancadorTeste, ORepasseLevaOEnderecoSemAspas) {
  mundo.caminhos.clear();
  const std::string endereco = " https://a." + std::string(configuracao::dominio) + "/ação ";
  lancar("totem", {"url", endereco});
  ASSERT_EQ(mundo.chamadas.size(), 2u);
  EXPECT_EQ(mundo.chamadas[1], (std::vector<std::string>{"iniciar", "C:\\Windows\\system32\\rundll32.exe",
                                                         "url.dll,FileProtocolHandler",
                                                         "https://a." + std::string(configuracao::dominio) +
                                                             "/a%C3%A7%C3%A3o"}));
}

TEST_F(LancadorTeste, SemPastaDoSistemaNaoProcuraRundll32) {
  mundo.caminhos.clear();
  mundo.sistema.clear();
  lancar("totem", {});
  EXPECT_EQ(mundo.chamadas, (Chamadas{{"aviso", "Vestrano", kSemNavegador}}));
}

}  // namespace
