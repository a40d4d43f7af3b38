#include "sistema_vigia_falso.h"

#include <algorithm>
#include <utility>

namespace {

void chamar(std::vector<std::string> chamada) { vigiaFalso().chamadas.push_back(std::move(chamada)); }

std::string id(unsigned long processo) { return std::to_string(processo); }

// Moves the clock to `ate`, applying each moment on the way; a stop or the
// session's end met there ends it early (the clock at that moment). Once
// come, either stays, as on Windows: every later pause ends with it, at
// once there; here the clock still moves, so that a step that pauses on
// regardless ends, late, rather than spinning a test forever.
Acontecimento avancar(double ate) {
  VigiaFalso& m = vigiaFalso();
  if (m.vindo != Acontecimento::tempo) {
    m.agora = std::max(m.agora, ate);
    return m.vindo;
  }
  for (;;) {
    auto proximo = std::min_element(m.momentos.begin(), m.momentos.end(),
                                    [](const auto& a, const auto& b) { return a.em < b.em; });
    if (proximo == m.momentos.end() || proximo->em > ate) break;
    const VigiaFalso::Momento momento = *proximo;
    m.momentos.erase(proximo);
    m.agora = std::max(m.agora, momento.em);
    if (momento.mudanca) momento.mudanca(m);
    if (momento.acontecimento != Acontecimento::tempo) return m.vindo = momento.acontecimento;
  }
  m.agora = std::max(m.agora, ate);
  return Acontecimento::tempo;
}

}  // namespace

VigiaFalso& vigiaFalso() {
  static VigiaFalso mundo;
  return mundo;
}

Acontecimento pausa(unsigned milissegundos) { return avancar(vigiaFalso().agora + milissegundos / 1000.0); }
double segundosAgora() { return vigiaFalso().agora; }
double ultimaEntrada() { return vigiaFalso().ultimaEntrada; }
Relogio relogioLocal() { return vigiaFalso().relogio; }

bool tornarVigiaUnico(std::string_view modo) {
  chamar({"tomar", std::string(modo)});
  return vigiaFalso().nomesLivres;
}
void liberarVigia() { chamar({"liberar"}); }
void pedirReinicio(const std::vector<std::string>& argumentos) {
  std::vector<std::string> c = {"reinicio"};
  c.insert(c.end(), argumentos.begin(), argumentos.end());
  chamar(c);
}
Pacote lerPacote() { return vigiaFalso().pacote; }
std::string versaoDoArquivo(std::string_view) { return {}; }
IdentidadeArquivo identidadeDe(std::string_view, const IdentidadeArquivo&) { return {}; }
bool instaladorAtivo() { return false; }

std::string iniciarSeguido(std::string_view programa, const std::vector<std::string>& argumentos, Seguido& s) {
  std::vector<std::string> c = {"sucessor", std::string(programa)};
  c.insert(c.end(), argumentos.begin(), argumentos.end());
  chamar(c);
  VigiaFalso& m = vigiaFalso();
  s.alca = 1;
  if (m.sucessorAssumeEm >= 0) {
    const std::string edicao = m.edicaoDoSucessor;
    m.momentos.push_back({m.agora + m.sucessorAssumeEm, [edicao](VigiaFalso& w) { w.vigias.insert(edicao); }});
  }
  return {};
}
SituacaoDoSeguido situacaoDe(const Seguido&) {
  const VigiaFalso& m = vigiaFalso();
  return {!m.sucessorTermina, m.statusDoSucessor};
}
void largar(Seguido& s) { s.alca = 0; }

bool vigiaAtivo(std::string_view modo) { return vigiaFalso().vigias.count(std::string(modo)) > 0; }
void pedirParada(std::string_view modo) {
  chamar({"parar", std::string(modo)});
  vigiaFalso().vigias.erase(std::string(modo));
}
std::string caminhoAbsoluto(std::string_view caminho) { return std::string(caminho); }

unsigned long navegadorDoPerfil(std::string_view pasta) {
  const auto& perfis = vigiaFalso().perfis;
  const auto it = perfis.find(std::string(pasta));
  return it == perfis.end() ? 0 : it->second;
}
bool temJanelaVisivel(unsigned long processo) { return vigiaFalso().comJanela.count(processo) > 0; }
void fecharJanelas(const std::vector<std::uintptr_t>& janelas) {
  for (const std::uintptr_t j : janelas) chamar({"fecharJanela", std::to_string(j)});
}
bool terminou(const Processo& processo) { return vigiaFalso().terminados.count(processo.id) > 0; }

namespace {
// A process gone: off its profile, its windows with it.
void acabar(unsigned long processo) {
  VigiaFalso& m = vigiaFalso();
  m.terminados.insert(processo);
  m.comJanela.erase(processo);
  for (auto it = m.perfis.begin(); it != m.perfis.end();) it = it->second == processo ? m.perfis.erase(it) : ++it;
}
}  // namespace

bool fecharQuiosque(unsigned long processo, unsigned) {
  chamar({"fechar", id(processo)});
  if (vigiaFalso().naoFecham.count(processo)) return false;
  acabar(processo);
  return true;
}
bool encerrarProcesso(unsigned long processo) {
  chamar({"encerrar", id(processo)});
  acabar(processo);
  return true;
}
Escondida escondidaDe(unsigned long) { return Escondida::nao; }
void trazerDeVolta(unsigned long processo) { chamar({"restaurar", id(processo)}); }

void acompanhar(unsigned long processo, unsigned revisao, Acompanhamento& a) {
  chamar({"acompanhar", id(processo)});
  a = Acompanhamento{};
  a.processo = processo;
  a.revisao = revisao;
}
FimDaEspera proximoDoNavegador(Acompanhamento& a) {
  VigiaFalso& m = vigiaFalso();
  FimDaEspera fim;
  fim.acontecimento = Acontecimento::fimDaSessao;
  if (m.seguimento.empty()) return fim;
  fim = m.seguimento.front();
  m.seguimento.erase(m.seguimento.begin());
  if (fim.acontecimento == Acontecimento::janelas && a.janelasAte > 0) avancar(a.janelasAte);
  return fim;
}
FimDaEspera fimDoAcompanhado(Acompanhamento& a, unsigned) {
  chamar({"aguardarFim", id(a.processo)});
  FimDaEspera fim;
  fim.acontecimento = Acontecimento::fimDoNavegador;
  fim.mostrouJanela = true;
  fim.terminou = vigiaFalso().terminados.count(a.processo) > 0;
  if (fim.terminou) fim.status = 0;
  return fim;
}
bool veOsRenderizadores(const Acompanhamento&) { return !vigiaFalso().cego; }
void largar(Acompanhamento& a) { a = Acompanhamento{}; }

void guardarTeclado(unsigned long processo) {
  if (processo != std::exchange(vigiaFalso().teclasDe, processo)) chamar({"teclado", id(processo)});
}
bool tecladoReposto() { return std::exchange(vigiaFalso().tecladoReposto, false); }
void soltarTeclado() {
  vigiaFalso().teclasDe = 0;
  chamar({"soltarTeclado"});
}

void manterTelaLigada(bool ligada) { chamar({"tela", ligada ? "ligada" : "desligada"}); }
void registrarEvento(const Evento& evento) { chamar({"evento", std::to_string(evento.id)}); }
