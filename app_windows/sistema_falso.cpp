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

bool arquivoPreso(std::string_view caminho) {
  const auto& presos = sistemaFalso().presos;
  return std::find(presos.begin(), presos.end(), caminho) != presos.end();
}

std::string lerArquivo(std::string_view caminho, std::string& conteudo, unsigned long long limite) {
  const SistemaFalso& mundo = sistemaFalso();
  conteudo.clear();
  if (!mundo.falhaLer.empty()) return mundo.falhaLer;
  const auto it = mundo.arquivos.find(std::string(caminho));
  if (it == mundo.arquivos.end()) return std::string();
  if (it->second.size() > limite) return "arquivo grande demais";
  conteudo = it->second;
  return std::string();
}

std::string gravarArquivo(std::string_view caminho, std::string_view conteudo) {
  SistemaFalso& mundo = sistemaFalso();
  mundo.chamadas.push_back({"gravar", std::string(caminho)});
  if (!mundo.falhaGravar.empty()) return mundo.falhaGravar;
  mundo.arquivos[std::string(caminho)] = std::string(conteudo);
  mundo.caminhos[std::string(caminho)] = TipoCaminho::arquivo;
  return std::string();
}

std::string apagarArquivo(std::string_view caminho) {
  SistemaFalso& mundo = sistemaFalso();
  if (!mundo.caminhos.count(std::string(caminho))) return std::string();
  mundo.chamadas.push_back({"apagar", std::string(caminho)});
  if (!mundo.falhaApagar.empty()) return mundo.falhaApagar;
  mundo.arquivos.erase(std::string(caminho));
  mundo.caminhos.erase(std::string(caminho));
  return std::string();
}
