#include "vigia.h"

#include <gtest/gtest.h>

namespace {

// A browser's end as the wait saw it.
FimDaEspera fim(bool janela, bool terminou, unsigned long status) {
  FimDaEspera f;
  f.acontecimento = Acontecimento::fimDoNavegador;
  f.mostrouJanela = janela;
  f.terminou = terminou;
  f.status = status;
  return f;
}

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

TEST(Vigia, ReiniciadoPeloWindows) {
  const struct {
    std::vector<std::string> argumentos, semMarca;
    bool reiniciado;
  } casos[] = {
      {{"reiniciado", "totem", "loja-12"}, {"totem", "loja-12"}, true},
      {{"totem", "--Reiniciado"}, {"totem"}, true},
      {{"totem", "loja-12"}, {"totem", "loja-12"}, false},
      {{"url", "https://a.vestrano.com.br/reiniciado"}, {"url", "https://a.vestrano.com.br/reiniciado"}, false},
  };
  for (const auto& c : casos) {
    std::vector<std::string> semMarca;
    EXPECT_EQ(foiReiniciado(c.argumentos, semMarca), c.reiniciado) << c.argumentos.size();
    EXPECT_EQ(semMarca, c.semMarca);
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

TEST(Vigia, EventoDeCadaSaida) {
  const struct {
    FimDaEspera fim;
    unsigned long processo;
    Queda queda;
    double duracao;
    int espera;
    std::vector<std::string> textos;
  } casos[] = {
      {fim(true, true, 1), 7, Queda::falhou, 4.94, 2, {"o navegador terminou com o status 1", "4.9", "em 2 s"}},
      {fim(true, true, 0xC0000005), 7, Queda::falhou, 3600, 0,
       {"o navegador terminou com o status 0xC0000005", "3600.0", "agora"}},
      {fim(true, true, kStatusDesconhecido), 7, Queda::falhou, 1, 4,
       {"o navegador terminou com o status desconhecido", "1.0", "em 4 s"}},
      {fim(true, true, 0), 7, Queda::fechadoPorPessoa, 2.5, 0, {"fechado por uma pessoa", "2.5", "agora"}},
      {fim(true, false, kStatusDesconhecido), 7, Queda::fechadoPorPessoa, 9, 0,
       {"fechado por uma pessoa", "9.0", "agora"}},
      {fim(true, false, kStatusDesconhecido), 7, Queda::falhou, 9, 2,
       {"a janela fechou e o navegador continuou aberto", "9.0", "em 2 s"}},
      {fim(false, false, kStatusDesconhecido), 7, Queda::falhou, 60, 8, {"a janela não apareceu", "60.0", "em 8 s"}},
      {fim(false, true, kStatusDesconhecido), 0, Queda::falhou, 0, 16, {"o navegador não apareceu", "0.0", "em 16 s"}},
  };
  for (const auto& c : casos) {
    const Evento e = eventoDeSaida(c.fim, c.processo, c.queda, c.duracao, c.espera);
    EXPECT_EQ(e.id, 2001u);
    EXPECT_EQ(e.tipo, TipoEvento::aviso);
    EXPECT_EQ(e.textos, c.textos) << c.textos[0];
  }
}

TEST(Vigia, OutrosEventos) {
  const struct {
    Evento evento;
    unsigned id;
    TipoEvento tipo;
    std::vector<std::string> textos;
  } casos[] = {
      {eventoDeInicio("totem", {"totem", "loja-12"}, "1.0.0.0", "LOJA\\caixa"), 1000, TipoEvento::informacao,
       {"totem", "totem loja-12", "1.0.0.0", "LOJA\\caixa"}},
      {eventoDeAbertura("C:\\Edge\\msedge.exe", 5012, "https://a.vestrano.com.br/totem", 1.84), 1001,
       TipoEvento::informacao, {"C:\\Edge\\msedge.exe", "5012", "https://a.vestrano.com.br/totem", "1.8"}},
      {eventoDeParada("balanca"), 1002, TipoEvento::informacao, {"balanca"}},
      {eventoSemNavegador("totem", "https://vestrano.com.br/painel"), 3001, TipoEvento::erro,
       {"totem", "https://vestrano.com.br/painel"}},
      {eventoDeFalhaAoAbrir("C:\\x\\msedge.exe", "Acesso negado."), 3002, TipoEvento::erro,
       {"C:\\x\\msedge.exe", "Acesso negado."}},
      {eventoDeFalhas(9, 300), 3003, TipoEvento::erro, {"9", "300"}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(c.evento.id, c.id);
    EXPECT_EQ(c.evento.tipo, c.tipo) << c.id;
    EXPECT_EQ(c.evento.textos, c.textos) << c.id;
  }
}

TEST(Vigia, OLimiteDoRecuoEDitoUmaVezPorSequencia) {
  // A row of failures: the error is said when the wait first reaches 300 s,
  // not again while it stays there, and again after a good run.
  const Queda sequencia[] = {Queda::falhou, Queda::falhou, Queda::falhou, Queda::falhou, Queda::falhou,
                             Queda::falhou, Queda::falhou, Queda::falhou, Queda::falhou, Queda::falhou,
                             Queda::fechadoPorPessoa, Queda::falhou};
  int espera = 0;
  std::vector<int> ditos;
  for (size_t i = 0; i < sizeof sequencia / sizeof *sequencia; ++i) {
    const int anterior = espera;
    espera = esperaAposExecucao(sequencia[i], 5, espera);
    if (chegouAoLimite(anterior, espera)) ditos.push_back(static_cast<int>(i) + 1);
  }
  EXPECT_EQ(ditos, std::vector<int>{9});  // 2, 4 ... 256, then 300 at the ninth
}

}  // namespace
