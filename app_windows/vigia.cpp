#include "vigia.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "opcoes.h"
#include "texto.h"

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

bool entradaDePessoa(double inicio, double fim, double ultimaEntrada) {
  return ultimaEntrada >= inicio && ultimaEntrada <= fim && fim - ultimaEntrada <= kEntradaAntesDoFim;
}

int esperaAposExecucao(Queda queda, double duracao, bool mostrouJanela, int esperaAnterior) {
  if (queda == Queda::fechadoPorPessoa || (mostrouJanela && duracao >= kExecucaoFirme)) return 0;
  return std::min(kEsperaMaxima, std::max(kEsperaInicial, esperaAnterior * 2));
}

bool encerrarAntesDeAbrir(const FimDaEspera& fim) {
  return fim.acontecimento == Acontecimento::fimDoNavegador && !fim.mostrouJanela && !fim.terminou;
}

namespace {

// Keeps the moments of the last hour before `agora` (a clock that went back
// keeps none of the "future" ones).
void ultimaHora(std::vector<double>& momentos, double agora) {
  momentos.erase(std::remove_if(momentos.begin(), momentos.end(),
                                [&](double m) { return m <= agora - kHoraDaCota || m > agora; }),
                 momentos.end());
}

}  // namespace

RegistroDaQueda registrarQueda(CotaDeQuedas& cota, double agora) {
  ultimaHora(cota.quedas, agora);
  ultimaHora(cota.avisos, agora);
  cota.quedas.push_back(agora);
  RegistroDaQueda r;
  r.quedasNaHora = static_cast<int>(cota.quedas.size());
  if (static_cast<int>(cota.avisos.size()) < kAvisosPorHora) {
    r.aviso = true;
    cota.avisos.push_back(agora);
  } else if (agora - cota.ultimoResumo >= kHoraDaCota || agora < cota.ultimoResumo) {
    r.resumo = true;
    cota.ultimoResumo = agora;
  }
  return r;
}

bool mesmoArquivo(const IdentidadeArquivo& a, const IdentidadeArquivo& b) {
  return a.existe == b.existe && a.tamanho == b.tamanho && a.escrita == b.escrita &&
         (a.versao == b.versao || a.versao.empty() || b.versao.empty());
}

bool mesmaLeitura(const IdentidadeArquivo& a, const IdentidadeArquivo& b) {
  return a.existe == b.existe && a.tamanho == b.tamanho && a.escrita == b.escrita && a.versao == b.versao;
}

Pacote pacoteVisto(const Pacote& lido, const Pacote& anterior) { return lido.legivel ? lido : anterior; }

Passagem comoVaiAPassagem(bool rodando, unsigned long status, double desde, double comNomesHa) {
  if (!rodando) return status == 0 ? Passagem::assumiu : Passagem::falhou;
  if (comNomesHa >= kFirmeza) return Passagem::assumiu;
  if (comNomesHa < 0 && desde >= kPassagemMaxima) return Passagem::falhou;
  return Passagem::aguardar;
}

bool argumentosDoPacote(const Pacote& pacote, std::string_view modo) {
  return pacote.instalado && pacote.edicao == modo;
}

Mudanca mudancaInstalada(const IdentidadeArquivo& meu, const IdentidadeArquivo& agora, const Pacote& visto,
                         const Pacote& pacote, bool instalando, std::string_view modo) {
  // Never in the middle of an install, nor on a file a rollback takes back.
  if (instalando) return Mudanca::nenhuma;
  if (!agora.existe) return pacote.instalado ? Mudanca::nenhuma : Mudanca::removido;
  if (!mesmoArquivo(meu, agora)) {
    if (pacote.instalado && pacote.edicao != modo) return Mudanca::trocarEdicao;
    if (pacote.instalado && !pacote.vigia) return Mudanca::semVigia;
    return Mudanca::passarAVez;
  }
  // The same file: only what changed since the last look counts, so that
  // a watchman started by hand on a PC installed with VIGIA=0 keeps going.
  if (pacote.instalado && !pacote.vigia && (!visto.instalado || visto.vigia)) return Mudanca::semVigia;
  if (argumentosDoPacote(pacote, modo) &&
      (!argumentosDoPacote(visto, modo) || pacote.temArgumentos != visto.temArgumentos ||
       pacote.argumentos != visto.argumentos))
    return Mudanca::novosArgumentos;
  return Mudanca::nenhuma;
}

bool momentoQuieto(double agora, double ultimaEntrada) { return agora - ultimaEntrada >= kOciosoParaReabrir; }

namespace {

// Renovar as a time, in minutes after midnight; -1 for never; -2 for neither.
int lerRenovar(const std::string& valor) {
  // As people type it: any case, spaces or a line break around, "5:15".
  const std::string t = minusculas(aparar(valor));
  if (t.empty() || t == "nunca") return -1;
  const auto digito = [&](std::size_t i) { return t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : -100; };
  const std::size_t doisPontos = t.find(':');
  if ((doisPontos != 1 && doisPontos != 2) || t.size() != doisPontos + 3) return -2;
  const int hora = doisPontos == 1 ? digito(0) : digito(0) * 10 + digito(1);
  const int minuto = digito(doisPontos + 1) * 10 + digito(doisPontos + 2);
  if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59) return -2;
  return hora * 60 + minuto;
}

}  // namespace

int horaDeRenovar(const Pacote& pacote) {
  if (!pacote.instalado || !pacote.temRenovar) return kRenovarPadrao;
  const int hora = lerRenovar(pacote.renovar);
  return hora == -2 ? kRenovarPadrao : hora;
}

int minutosSemCliente(const Pacote& pacote) {
  if (!pacote.instalado || !pacote.temOcioso) return kOciosoPadrao;
  const std::string t = minusculas(aparar(pacote.ocioso));
  if (t == "nunca") return 0;
  // A day at most: more is no customer's.
  if (t.empty() || t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos) return kOciosoPadrao;
  const int minutos = std::stoi(t);
  return minutos <= 24 * 60 ? minutos : kOciosoPadrao;
}

bool renovarIlegivel(const Pacote& pacote) {
  return pacote.instalado && pacote.temRenovar && lerRenovar(pacote.renovar) == -2;
}

long long vezDeRenovar(const Relogio& agora, int hora) { return agora.minutos >= hora ? agora.dia : agora.dia - 1; }

namespace {

// The day of the last renewal, seen from a moment of day `vez`: a clock set
// back by a day at most (one day's renewal, then its time again) keeps it.
long long ultimaVista(long long vez, long long ultima) { return vez < ultima - 1 ? vez : ultima; }

}  // namespace

bool renovacaoDevida(int hora, const Relogio& agora, long long& ultima) {
  if (hora < 0) return false;
  const long long vez = vezDeRenovar(agora, hora);
  ultima = ultimaVista(vez, ultima);
  return vez > ultima;
}

long long renovadoAoAbrir(int hora, const Relogio& agora, long long ultima) {
  const long long vez = hora < 0 ? agora.dia : vezDeRenovar(agora, hora);
  return std::max(vez, ultimaVista(vez, ultima));
}

bool renderizadorFalhou(unsigned long status) { return status != 0; }

bool agirJa(Mudanca mudanca, double desde, double agora) {
  return mudanca != Mudanca::removido || agora - desde >= kConfirmacaoDeRemocao;
}

bool registrarVolta(Escondida agora, Escondida& anterior) {
  const bool registrar = agora != Escondida::nao && anterior == Escondida::nao;
  anterior = agora == Escondida::minimizada ? Escondida::nao : agora;
  return registrar;
}

bool telaLigada(bool quiosqueNoAr, const Pacote& pacote) { return quiosqueNoAr && (!pacote.instalado || pacote.tela); }

namespace {

// An event of the message table, its type told by its id.
Evento evento(unsigned id, std::vector<std::string> textos) { return {id, tipoDoEvento(id), std::move(textos)}; }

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

// When the kiosk reopens, after a wait of `espera` seconds.
std::string reabre(int espera) { return espera > 0 ? "em " + std::to_string(espera) + " s" : "agora"; }

std::string titulo(const std::string& t) { return t.empty() ? "(sem título)" : t; }

}  // namespace

Evento eventoDeInicio(const std::string& modo, const std::vector<std::string>& argumentos,
                      const std::string& versao, const std::string& usuario) {
  return evento(kEventoInicio, {modo, juntar(argumentos), versao, usuario});
}

Evento eventoDeAbertura(const std::string& navegador, unsigned long processo, const std::string& endereco,
                        double s) {
  return evento(kEventoAberto, {navegador, std::to_string(processo), endereco, segundos(s)});
}

Evento eventoDeParada(const std::string& modo) { return evento(kEventoParado, {modo}); }

Evento eventoSemNavegador(const std::string& modo, const std::string& endereco, int espera) {
  return evento(kEventoSemNavegador, {modo, endereco, std::to_string(espera)});
}

Evento eventoDeFalhaAoAbrir(const std::string& navegador, const std::string& erro, int espera) {
  return evento(kEventoNaoAbriu, {navegador, erro, std::to_string(espera)});
}

Evento eventoDeSaida(const FimDaEspera& fim, unsigned long processo, double duracao, int espera) {
  std::string como;
  if (!processo) como = "o navegador não apareceu";
  else if (!fim.mostrouJanela) como = "a janela não apareceu";
  else if (fim.terminou) como = "o navegador terminou com o status " + status(fim.status);
  else como = "a janela fechou e o navegador continuou aberto";
  return evento(kEventoSaiu, {como, segundos(duracao), reabre(espera)});
}

Evento eventoDePaginaCaida(unsigned long s, unsigned long processo, double duracao, int espera) {
  char codigo[16];
  std::snprintf(codigo, sizeof codigo, "0x%08lX", s);
  return evento(kEventoPaginaCaiu, {codigo, std::to_string(processo), segundos(duracao), reabre(espera)});
}

Evento eventoDeAtualizacao(const std::string& versaoAtual, const std::string& versaoNova) {
  const auto ou = [](const std::string& v) { return v.empty() ? std::string("desconhecida") : v; };
  return evento(kEventoRenovado,
                {"uma atualização do navegador esperava", "versão " + ou(versaoAtual) + " para " + ou(versaoNova)});
}

Evento eventoDeRenovacaoDiaria(int hora) {
  char texto[48];
  std::snprintf(texto, sizeof texto, "marcada para as %02d:%02d", hora / 60, hora % 60);
  return evento(kEventoRenovado, {"renovação diária", texto});
}

Evento eventoDepoisDoCliente(int minutos) {
  return evento(kEventoRenovado, {"depois de um cliente", "sem uso há " + std::to_string(minutos) + " min"});
}

Evento eventoDeFechamento(double duracao) { return evento(kEventoFechado, {segundos(duracao)}); }

Evento eventoDePerfilNaoPublico(const std::string& perfil, const std::string& erro) {
  return evento(kEventoPerfilNaoPublico, {perfil, erro});
}

Evento eventoDeRenovarIlegivel(const std::string& valor) {
  char padrao[8];
  std::snprintf(padrao, sizeof padrao, "%02d:%02d", kRenovarPadrao / 60, kRenovarPadrao % 60);
  return evento(kEventoRenovarIlegivel, {valor, padrao});
}

Evento eventoSemRenderizadores(const std::string& navegador, unsigned long processo) {
  return evento(kEventoSemRenderizadores, {navegador, std::to_string(processo)});
}

Evento eventoDeTecladoReposto(const std::string& navegador, unsigned long processo) {
  return evento(kEventoTecladoReposto, {navegador, std::to_string(processo)});
}

Evento eventoDeOutraJanela(const std::string& t, const std::string& navegador, unsigned long processo) {
  return evento(kEventoOutraJanela, {titulo(t), navegador, std::to_string(processo)});
}

Evento eventoDeJanelaQueFica(const std::string& t, unsigned long processo, int espera) {
  return evento(kEventoJanelaFicou, {titulo(t), std::to_string(processo), reabre(espera)});
}

Evento eventoDeFechamentoSemEfeito(const std::string& motivo, unsigned long processo, int vezes) {
  return evento(kEventoNaoFechou, {motivo, std::to_string(processo), std::to_string(vezes)});
}

bool registrarPerfilNaoPublico(const std::string& erro, bool& jaRegistrado) {
  const bool agora = !erro.empty() && !jaRegistrado;
  jaRegistrado = !erro.empty();
  return agora;
}

Evento eventoDeVolta(Escondida como, unsigned long processo) {
  return evento(kEventoDeVolta, {como == Escondida::oculta ? "oculta" : "minimizada", std::to_string(processo)});
}

Evento eventoDeNovaVersao(const std::string& versaoQueSai, const std::string& versaoQueEntra,
                          const std::string& caminho) {
  return evento(kEventoNovaVersao, {versaoQueSai, versaoQueEntra, caminho});
}

Evento eventoDeOutraEdicao(const std::string& edicaoQueSai, const std::string& edicaoQueEntra,
                           const std::string& versaoQueSai, const std::string& versaoQueEntra) {
  return evento(kEventoOutraEdicao, {edicaoQueSai, edicaoQueEntra, versaoQueSai, versaoQueEntra});
}

Evento eventoSemVigia(const std::string& versao) { return evento(kEventoSemVigia, {versao}); }

Evento eventoDeRemocao(const std::string& versao, const std::string& caminho) {
  return evento(kEventoRemovido, {versao, caminho});
}

Evento eventoDeNovosArgumentos(const std::string& argumentos) {
  return evento(kEventoNovosArgumentos, {argumentos});
}

Evento eventoDeQuedasNaHora(int quedas) {
  return evento(kEventoQuedasNaHora, {std::to_string(quedas)});
}

bool chegouAoLimite(int esperaAnterior, int espera) { return espera == kEsperaMaxima && esperaAnterior < kEsperaMaxima; }

Evento eventoDeFalhas(int falhasSeguidas, int espera) {
  return evento(kEventoFalhando, {std::to_string(falhasSeguidas), std::to_string(espera)});
}
