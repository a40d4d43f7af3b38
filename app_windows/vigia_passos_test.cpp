#include "vigia_passos.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc_de_teste.h"
#include "sistema_falso.h"
#include "sistema_vigia_falso.h"
#include "vigia_teste.h"

namespace {

using Chamada = std::vector<std::string>;
using Chamadas = std::vector<Chamada>;

const std::string& kEdge = kEdgeDoPc;
const std::string& kPerfil = kPerfilDoPc;
const std::string kVigia = "C:\\Program Files\\Vestrano\\Vestrano-Vigia.exe";
constexpr double kPrazo = kPrazoNavegador / 1000.0;

bool fez(const Chamadas& chamadas, const Chamada& c) {
  return std::find(chamadas.begin(), chamadas.end(), c) != chamadas.end();
}

// The watchman's steps on the stand-in platforms: Edge installed, its
// profile made public before, nobody at the PC.
class PassosDoVigia : public testing::Test {
 protected:
  void SetUp() override {
    prepararPcComEdge(sistemaFalso());
    mundo = VigiaFalso{};
    mundo.pacote = pacote("totem", "totem loja-12");
    e = estadoInicial("totem", {"totem", "loja-12"}, false, mundo.pacote, kVigia, {});
    e.perfil = kPerfil;
  }

  // The browser processes that the launcher started, in order.
  static std::vector<unsigned long> iniciados() {
    std::vector<unsigned long> ids;
    const Chamadas& c = sistemaFalso().chamadas;
    for (std::size_t i = 0; i < c.size(); ++i)
      if (c[i][0] == "iniciar") ids.push_back(static_cast<unsigned long>(i + 1));
    return ids;
  }

  // The watchman as vigia_main runs it, to its end (at most `passos` steps).
  void rodar(int passos = 10000) {
    Fato fato;
    fato.agora = segundosAgora();
    for (int i = 0; i < passos; ++i) {
      const Decisao d = decidir(e, fato);
      fato = executar(d, e, acompanhado);
      if (d.passo == Passo::terminar) return;
    }
    FAIL() << "still running after " << passos << " steps";
  }

  Chamadas eventos() const {
    Chamadas r;
    for (const Chamada& c : mundo.chamadas)
      if (c[0] == "evento") r.push_back(c);
    return r;
  }

  VigiaFalso& mundo = vigiaFalso();
  EstadoDoVigia e;
  Acompanhamento acompanhado;
};

TEST_F(PassosDoVigia, OPerfilEVistoAntesDeUmInicio) {
  const struct {
    const char* nome;
    bool noPerfil, comJanela, parada;
    Ocorrido o;
    unsigned long processo;
  } casos[] = {
      {"a kiosk up", true, true, false, Ocorrido::perfilVisto, 42},
      {"a browser on it with no window", true, false, false, Ocorrido::perfilVisto, 0},
      {"none", false, false, false, Ocorrido::perfilVisto, 0},
      {"a stop came first", true, true, true, Ocorrido::parar, 0},
  };
  for (const auto& c : casos) {
    SetUp();
    if (c.noPerfil) mundo.perfis[kPerfil] = 42;
    if (c.comJanela) mundo.comJanela.insert(42);
    if (c.parada) mundo.momentos.push_back({mundo.agora, nullptr, Acontecimento::parar});
    Decisao d;
    d.passo = Passo::abrir;
    const Fato f = executar(d, e, acompanhado);
    EXPECT_EQ(f.o, c.o) << c.nome;
    EXPECT_EQ(f.processo, c.processo) << c.nome;
    if (c.processo) {
      EXPECT_EQ(f.lancamento.navegador, kEdge) << c.nome;
    }
    // Looking starts nothing.
    EXPECT_TRUE(iniciados().empty()) << c.nome;
  }
}

TEST_F(PassosDoVigia, OQueADecisaoPedeAntesDoSeuPasso) {
  e.processo = 42;
  e.iniciado = {7, 1};
  e.abertos = {"totem", "loja-12"};
  Decisao d;
  d.encerrarIniciado = true;
  d.fechar = true;
  d.restaurar = true;
  d.pedirReinicio = true;
  d.tela = Tela::ligada;
  d.teclasDe = 42;
  d.registros = {{1001, TipoEvento::informacao, {}}, {2006, TipoEvento::aviso, {}}};
  d.passo = Passo::procurar;
  const double antes = mundo.agora;
  const Fato f = executar(d, e, acompanhado);
  EXPECT_EQ(mundo.chamadas, (Chamadas{{"encerrar", "7"},
                                      {"fechar", "42"},
                                      {"restaurar", "42"},
                                      {"reinicio", "reiniciado", "totem", "loja-12"},
                                      {"tela", "ligada"},
                                      {"teclado", "42"},
                                      {"evento", "1001"},
                                      {"evento", "2006"}}));
  // Then its step: a look for the started browser, a moment later.
  EXPECT_EQ(f.o, Ocorrido::procura);
  EXPECT_DOUBLE_EQ(f.agora - antes, kIntervaloDeProcura / 1000.0);
  EXPECT_TRUE(f.iniciadoTerminou);
}

TEST_F(PassosDoVigia, UmInicioCujoNavegadorNuncaAparece) {
  // Started, and nothing ever takes the profile: the process started is
  // ended once the grace is over, not before, and the run fails (2001).
  const double inicio = mundo.agora;
  bool encerradoAntes = true;
  mundo.momentos.push_back({inicio + kPrazo - 0.5, [&](VigiaFalso& m) {
                              encerradoAntes = std::any_of(m.chamadas.begin(), m.chamadas.end(),
                                                           [](const Chamada& c) { return c[0] == "encerrar"; });
                            }});
  mundo.momentos.push_back({inicio + kPrazo + 1, nullptr, Acontecimento::parar});
  rodar();
  ASSERT_FALSE(iniciados().empty());
  EXPECT_FALSE(encerradoAntes);
  EXPECT_TRUE(fez(mundo.chamadas, {"encerrar", std::to_string(iniciados()[0])}));
  EXPECT_EQ(eventos(), (Chamadas{{"evento", "1000"}, {"evento", "2001"}, {"evento", "1002"}}));
  EXPECT_FALSE(fez(mundo.chamadas, {"acompanhar", std::to_string(iniciados()[0])}));
}

TEST_F(PassosDoVigia, OutroProcessoTomaOPerfilDoIniciado) {
  // Chrome under an administrator's full token: the process started ends
  // at once, and its unelevated copy (77) takes the profile 3 s later. That
  // copy is the kiosk: followed, not started twice.
  const double inicio = mundo.agora;
  mundo.momentos.push_back({inicio + 0.5, [&](VigiaFalso& m) { m.terminados.insert(iniciados().at(0)); }});
  mundo.momentos.push_back({inicio + 3, [](VigiaFalso& m) {
                              m.perfis[kPerfil] = 77;
                              m.comJanela.insert(77);
                            }});
  FimDaEspera janela;
  janela.acontecimento = Acontecimento::janela;
  janela.mostrouJanela = true;
  mundo.seguimento = {janela};
  rodar();
  EXPECT_EQ(iniciados().size(), 1u);
  EXPECT_TRUE(fez(mundo.chamadas, {"acompanhar", "77"}));
  EXPECT_FALSE(fez(mundo.chamadas, {"encerrar", std::to_string(iniciados()[0])}));
  EXPECT_EQ(eventos(), (Chamadas{{"evento", "1000"}, {"evento", "1001"}}));
}

TEST_F(PassosDoVigia, UmQuiosqueQueFechaEAguardadoEReaberto) {
  // Adopted (42), then a look finds no window of it: its end is awaited,
  // and the next start is made once it ended.
  mundo.perfis[kPerfil] = 42;
  mundo.comJanela.insert(42);
  FimDaEspera janela, semJanela;
  janela.acontecimento = Acontecimento::janela;
  janela.mostrouJanela = semJanela.mostrouJanela = true;
  semJanela.acontecimento = Acontecimento::semJanela;
  mundo.seguimento = {janela, semJanela};
  mundo.momentos.push_back({mundo.agora + 0.1, [](VigiaFalso& m) {
                              m.perfis.clear();
                              m.comJanela.clear();
                              m.terminados.insert(42);
                            }});
  mundo.momentos.push_back({mundo.agora + 5, nullptr, Acontecimento::parar});
  rodar();
  const Chamadas& c = mundo.chamadas;
  const auto aguardado = std::find(c.begin(), c.end(), Chamada{"aguardarFim", "42"});
  ASSERT_NE(aguardado, c.end());
  EXPECT_TRUE(std::find(c.begin(), aguardado, Chamada{"acompanhar", "42"}) != aguardado);
  EXPECT_EQ(iniciados().size(), 1u);
  // Its keys held from its window until it is gone; all given back as the watchman ends.
  const auto guardado = std::find(c.begin(), c.end(), Chamada{"teclado", "42"});
  const auto solto = std::find(aguardado, c.end(), Chamada{"teclado", "0"});
  EXPECT_LT(guardado, aguardado);
  ASSERT_NE(solto, c.end());
  EXPECT_EQ(c.back(), Chamada{"soltarTeclado"});
}

TEST_F(PassosDoVigia, AsOutrasJanelasSaoFechadasEUmaQueFicaLevaOQuiosque) {
  // Adopted (42) with a new window beside its own: that window is asked to
  // close, and the step asks for the windows' report when it is due gone;
  // still there then, the kiosk is closed.
  mundo.perfis[kPerfil] = 42;
  mundo.comJanela.insert(42);
  const JanelaDoNavegador quiosque = {100, 0, "Loja 12"}, nova = {200, 0, "Nova guia"};
  FimDaEspera janela, janelas;
  janela.acontecimento = Acontecimento::janela;
  janela.mostrouJanela = janelas.mostrouJanela = true;
  janela.janelas = janelas.janelas = {quiosque, nova};
  janelas.acontecimento = Acontecimento::janelas;
  mundo.seguimento = {janela, janelas};
  const double inicio = mundo.agora;
  bool fechadoAntes = true;
  mundo.momentos.push_back({inicio + kJanelaQueFica - 0.25, [&](VigiaFalso& m) {
                              fechadoAntes = fez(m.chamadas, {"fechar", "42"});
                            }});
  mundo.momentos.push_back({inicio + kJanelaQueFica + 1, nullptr, Acontecimento::parar});
  rodar();
  const Chamadas& c = mundo.chamadas;
  const auto pedida = std::find(c.begin(), c.end(), Chamada{"fecharJanela", "200"});
  ASSERT_NE(pedida, c.end());
  EXPECT_FALSE(fez(c, {"fecharJanela", "100"}));
  EXPECT_TRUE(std::find(pedida, c.end(), Chamada{"fechar", "42"}) != c.end());
  EXPECT_FALSE(fechadoAntes);
  EXPECT_EQ(eventos(),
            (Chamadas{{"evento", "1000"}, {"evento", "1001"}, {"evento", "1011"}, {"evento", "2008"}, {"evento", "1002"}}));
}

TEST_F(PassosDoVigia, APassagemDizComoAcabou) {
  const struct {
    const char* nome;
    double assumeEm;  // negative: never
    bool termina;     // it ends at once, with status 1
    bool nomesLivres;  // this watchman gets its names back at once
    double fimDaSessaoEm;  // negative: none
    Ocorrido o;
    bool assumiu, retomou;
    double duracaoMaxima;  // of the step, in seconds
  } casos[] = {
      {"taken over", 1, false, true, -1, Ocorrido::passagem, true, false, 1 + kFirmeza + 1},
      {"the successor failed: names taken back", -1, true, true, -1, Ocorrido::passagem, false, true, 1},
      {"the successor failed: names held by another", -1, true, false, -1, Ocorrido::passagem, false, false,
       kPassagem + 1},
      // Nothing to guard: the names are not taken back, and the logoff is not held up.
      {"the session ends meanwhile", -1, false, true, 2, Ocorrido::fimDaSessao, false, false, 3},
      {"the session ends while the names are taken back", -1, true, false, 0.5, Ocorrido::fimDaSessao, false, false,
       1},
  };
  for (const auto& c : casos) {
    SetUp();
    mundo.nomesLivres = c.nomesLivres;
    mundo.sucessorAssumeEm = c.assumeEm;
    mundo.sucessorTermina = c.termina;
    mundo.statusDoSucessor = 1;
    mundo.edicaoDoSucessor = "totem";
    if (c.fimDaSessaoEm >= 0)
      mundo.momentos.push_back({mundo.agora + c.fimDaSessaoEm, nullptr, Acontecimento::fimDaSessao});
    Decisao d;
    d.passo = Passo::passarAVez;
    d.sucessor = "totem";
    d.entregar = {"reiniciado", "totem", "loja-12"};
    const double antes = mundo.agora;
    const Fato f = executar(d, e, acompanhado);
    EXPECT_LE(mundo.agora - antes, c.duracaoMaxima) << c.nome;
    EXPECT_EQ(f.o, c.o) << c.nome;
    EXPECT_EQ(f.assumiu, c.assumiu) << c.nome;
    EXPECT_EQ(f.retomou, c.retomou) << c.nome;
    // The keys and the accessibility shortcuts given back before the successor reads them.
    EXPECT_EQ(mundo.chamadas[0], Chamada{"soltarTeclado"}) << c.nome;
    EXPECT_EQ(mundo.chamadas[1], Chamada{"liberar"}) << c.nome;
    EXPECT_EQ(mundo.chamadas[2], (Chamada{"sucessor", kVigia, "reiniciado", "totem", "loja-12"})) << c.nome;
    EXPECT_EQ(fez(mundo.chamadas, {"tomar", "totem"}), c.termina) << c.nome;
  }
}

}  // namespace
