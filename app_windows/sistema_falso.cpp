#include "sistema_falso.h"

SistemaFalso& sistemaFalso() {
  static SistemaFalso mundo;
  return mundo;
}

std::u16string linhaComando() { return sistemaFalso().linha; }

std::string lerAmbiente(std::string_view nome) {
  const auto& ambiente = sistemaFalso().ambiente;
  const auto it = ambiente.find(std::string(nome));
  return it == ambiente.end() ? std::string() : it->second;
}

TipoCaminho tipoDe(std::string_view caminho) {
  const auto& caminhos = sistemaFalso().caminhos;
  const auto it = caminhos.find(std::string(caminho));
  return it == caminhos.end() ? TipoCaminho::ausente : it->second;
}

std::string criarPasta(std::string_view caminho) {
  SistemaFalso& mundo = sistemaFalso();
  mundo.chamadas.push_back({"criarPasta", std::string(caminho)});
  if (!mundo.falhaCriarPasta.empty()) return mundo.falhaCriarPasta;
  mundo.caminhos[std::string(caminho)] = TipoCaminho::pasta;
  return std::string();
}

std::string iniciarPrograma(std::string_view programa, const std::vector<std::string>& argumentos,
                            Processo* iniciado) {
  SistemaFalso& mundo = sistemaFalso();
  std::vector<std::string> chamada = {"iniciar", std::string(programa)};
  chamada.insert(chamada.end(), argumentos.begin(), argumentos.end());
  mundo.chamadas.push_back(chamada);
  if (iniciado && mundo.falhaIniciar.empty()) *iniciado = {static_cast<unsigned long>(mundo.chamadas.size()), 1};
  return mundo.falhaIniciar;
}

std::string pastaSistema() { return sistemaFalso().sistema; }

void aviso(std::string_view titulo, std::string_view texto) {
  sistemaFalso().chamadas.push_back({"aviso", std::string(titulo), std::string(texto)});
}
