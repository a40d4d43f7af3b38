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

TEST(Vigia, RecuoNumaSequenciaDeQuedas) {
  // Short runs one after another: 2, 4, 8 ... up to 300 s.
  const int esperado[] = {2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
  int espera = 0;
  for (const int e : esperado) {
    espera = esperaAposExecucao(5, espera);
    EXPECT_EQ(espera, e);
  }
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
    EXPECT_EQ(esperaAposExecucao(c.duracao, c.anterior), c.esperado) << c.duracao << " " << c.anterior;
}

}  // namespace
