#include "vigia.h"

#include <gtest/gtest.h>

namespace {

TEST(Vigia, PararPelasRegrasDasChaves) {
  const struct {
    std::vector<std::string> argumentos;
    bool parar;
  } casos[] = {
      {{"parar"}, true},
      {{"--PARAR"}, true},
      {{"totem", "loja-1", "/Parar"}, true},
      {{}, false},
      {{"totem", "loja-1"}, false},
      {{"pararx"}, false},
      {{"url", "https://a.vestrano.com.br/parar"}, false},
  };
  for (const auto& caso : casos) {
    std::string linha;
    for (const auto& a : caso.argumentos) linha += a + " ";
    EXPECT_EQ(pedeParar(caso.argumentos), caso.parar) << linha;
  }
}

TEST(Vigia, RecuoNumaSequenciaDeFalhas) {
  // Failed short runs one after another: 2, 4, 8 ... up to 300 s.
  const int esperado[] = {2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
  int espera = 0;
  for (const int e : esperado) {
    espera = esperaAposExecucao(Queda::falhou, 5, espera);
    EXPECT_EQ(espera, e);
  }
}

TEST(Vigia, UmaPessoaFechaQuantasVezesQuiser) {
  // Closed a second after each reopening: back at once every time, and the
  // back-off of earlier failures is gone.
  int espera = 32;
  for (int vez = 0; vez < 20; ++vez) {
    espera = esperaAposExecucao(Queda::fechadoPorPessoa, 1, espera);
    EXPECT_EQ(espera, 0) << vez;
  }
  EXPECT_EQ(esperaAposExecucao(Queda::falhou, 1, espera), 2);
}

TEST(Vigia, UmaExecucaoLongaZeraORecuo) {
  const struct {
    double duracao;
    int anterior, esperado;
  } casos[] = {
      {60, 300, 0},   {3600, 16, 0}, {59.9, 0, 2}, {0, 0, 2},
      {59.9, 150, 300}, {1, 2, 4},   {-1, 0, 2},  // a clock that went back counts as short
  };
  for (const auto& c : casos)
    EXPECT_EQ(esperaAposExecucao(Queda::falhou, c.duracao, c.anterior), c.esperado) << c.duracao << " " << c.anterior;
}

TEST(Vigia, FechadoPorPessoaOuFalha) {
  const auto fim = [](bool janela, bool terminou, unsigned long status) {
    FimDaEspera f;
    f.acontecimento = Acontecimento::fimDoNavegador;
    f.mostrouJanela = janela;
    f.terminou = terminou;
    f.status = status;
    return f;
  };
  const struct {
    const char* nome;
    FimDaEspera fim;
    bool entrada;
    Queda queda;
  } casos[] = {
      {"ended cleanly after its window, someone at the PC", fim(true, true, 0), true, Queda::fechadoPorPessoa},
      {"its window closed, the browser stays", fim(true, false, kStatusDesconhecido), true, Queda::fechadoPorPessoa},
      {"ended cleanly, nobody touched the PC", fim(true, true, 0), false, Queda::falhou},
      {"window gone by itself, nobody touched the PC", fim(true, false, kStatusDesconhecido), false, Queda::falhou},
      {"crashed while in use", fim(true, true, 0xC0000005), true, Queda::falhou},
      {"killed (status 1)", fim(true, true, 1), true, Queda::falhou},
      {"status unreadable", fim(true, true, kStatusDesconhecido), true, Queda::falhou},
      {"never showed a window", fim(false, true, 0), true, Queda::falhou},
      {"never showed a window and stays", fim(false, false, kStatusDesconhecido), true, Queda::falhou},
  };
  for (const auto& c : casos) EXPECT_EQ(comoAcabou(c.fim, c.entrada), c.queda) << c.nome;
}

}  // namespace
