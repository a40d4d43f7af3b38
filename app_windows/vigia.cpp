#include "vigia.h"

#include <algorithm>
#include <cstdio>

#include "opcoes.h"

bool pedeParar(const std::vector<std::string>& argumentos) {
  return std::any_of(argumentos.begin(), argumentos.end(),
                     [](const std::string& a) { return chaveDe(a) == "parar"; });
}

bool foiReiniciado(const std::vector<std::string>& argumentos, std::vector<std::string>& semMarca) {
  semMarca.clear();
  bool marcado = false;
  for (const std::string& a : argumentos) {
    if (chaveDe(a) == kReiniciado) marcado = true;
    else semMarca.push_back(a);
  }
  return marcado;
}

Queda comoAcabou(const FimDaEspera& fim, bool houveEntrada) {
  const bool limpo = !fim.terminou || fim.status == 0;
  return fim.mostrouJanela && houveEntrada && limpo ? Queda::fechadoPorPessoa : Queda::falhou;
}

int esperaAposExecucao(Queda queda, double duracao, int esperaAnterior) {
  if (queda == Queda::fechadoPorPessoa || duracao >= 60) return 0;
  return std::min(kEsperaMaxima, std::max(2, esperaAnterior * 2));
}

namespace {

std::string segundos(double s) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.1f", s < 0 ? 0 : s);
  return texto;
}

std::string juntar(const std::vector<std::string>& partes) {
  std::string linha;
  for (const std::string& p : partes) linha += (linha.empty() ? "" : " ") + p;
  return linha;
}

// An exit status as Windows shows it: small ones in decimal, the
// exception codes (0xC0000005) in hex.
std::string status(unsigned long s) {
  if (s == kStatusDesconhecido) return "desconhecido";
  char texto[32];
  std::snprintf(texto, sizeof texto, s < 0x10000 ? "%lu" : "0x%08lX", s);
  return texto;
}

}  // namespace

Evento eventoDeInicio(const std::string& modo, const std::vector<std::string>& argumentos,
                      const std::string& versao, const std::string& usuario) {
  return {kEventoInicio, TipoEvento::informacao, {modo, juntar(argumentos), versao, usuario}};
}

Evento eventoDeAbertura(const std::string& navegador, unsigned long processo, const std::string& endereco,
                        double s) {
  return {kEventoAberto, TipoEvento::informacao, {navegador, std::to_string(processo), endereco, segundos(s)}};
}

Evento eventoDeParada(const std::string& modo) { return {kEventoParado, TipoEvento::informacao, {modo}}; }

Evento eventoSemNavegador(const std::string& modo, const std::string& endereco) {
  return {kEventoSemNavegador, TipoEvento::erro, {modo, endereco}};
}

Evento eventoDeFalhaAoAbrir(const std::string& navegador, const std::string& erro) {
  return {kEventoNaoAbriu, TipoEvento::erro, {navegador, erro}};
}

Evento eventoDeSaida(const FimDaEspera& fim, unsigned long processo, Queda queda, double duracao, int espera) {
  std::string como;
  if (!processo) como = "o navegador não apareceu";
  else if (!fim.mostrouJanela) como = "a janela não apareceu";
  // A person's close shows first as its window gone, the browser still
  // ending: how it ended after that is not waited for.
  else if (queda == Queda::fechadoPorPessoa) como = "fechado por uma pessoa";
  else if (fim.terminou) como = "o navegador terminou com o status " + status(fim.status);
  else como = "a janela fechou e o navegador continuou aberto";
  return {kEventoSaiu, TipoEvento::aviso,
          {como, segundos(duracao), espera > 0 ? "em " + std::to_string(espera) + " s" : "agora"}};
}

bool chegouAoLimite(int esperaAnterior, int espera) { return espera == kEsperaMaxima && esperaAnterior < kEsperaMaxima; }

Evento eventoDeFalhas(int falhasSeguidas, int espera) {
  return {kEventoFalhando, TipoEvento::erro, {std::to_string(falhasSeguidas), std::to_string(espera)}};
}
