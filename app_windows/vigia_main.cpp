// The watchman's entry: keeps the kiosk open. It starts the browser as the
// launcher does, waits for the kiosk to be gone, and starts it again: at once
// when a person closed it, backing off when it keeps failing, and never
// giving up. It looks at its own file and at the package, so that an
// installer run from anywhere (a fleet's, as SYSTEM) reaches it: a new file
// takes its place, a removal ends it. "parar" ends the running one.

#include <algorithm>
#include <string>
#include <vector>

#include "configuracao.h"
#include "lancador.h"
#include "linha_comando.h"
#include "navegador.h"
#include "opcoes.h"
#include "sistema.h"
#include "sistema_vigia.h"
#include "texto.h"
#include "versao.h"
#include "vigia.h"

namespace {

// A cold Edge on a slow PC takes its time to show its window.
#ifndef VESTRANO_VIGIA_PRAZO_JANELA_MS
#define VESTRANO_VIGIA_PRAZO_JANELA_MS 60000
#endif
constexpr unsigned kPrazoNavegador = VESTRANO_VIGIA_PRAZO_JANELA_MS;
// How long a started browser that has ended is given for its message
// window to appear: Chrome under an administrator's full token starts an
// unelevated copy of itself and ends, and that copy is the kiosk.
constexpr double kToleranciaAposFim = 5;
// Window events are the fast path; this catches one that never came, a
// minimised kiosk, and what an installer did.
constexpr unsigned kRevisao = 10000;
// How long a kiosk asked to close is given to end.
constexpr unsigned kFechamento = 5000;
// How long a change an installer made is looked at again before it is acted on.
constexpr unsigned kConfirmacao = 1000;
// How long a successor waits for its predecessor's names, and is waited for.
constexpr double kPassagem = 10;

// What the watchman keeps between its runs of the kiosk.
struct Vigia {
  std::string modo;
  std::vector<std::string> argumentos;  // what the next start opens
  std::vector<std::string> abertos;     // what the kiosk that is up was opened with
  std::string perfil;
  std::string caminho;            // its own file, as it was started
  IdentidadeArquivo arquivo;      // that file at start
  IdentidadeArquivo recusado;     // a file handed over to in vain: not tried again
  IdentidadeArquivo lido;         // that path's file as the last look read it
  Pacote pacote;                  // the package as last seen
  bool paginaAntiga = false;      // the kiosk up shows a page of older arguments
  bool quiosqueNoAr = false;      // a window of the kiosk is up
  bool perfilAvisado = false;     // the profile's failure to be made public was recorded
  double removidoDesde = -1;      // when file and package were first seen gone
  double proximaOlhada = 0;       // when the package and the file are next looked at
  Acontecimento interrupcao = Acontecimento::tempo;  // a stop or the session's end that came during a look
};

std::vector<std::string> dividir(const std::string& linha) { return argumentosDaLinha(u"\"v\" " + paraUtf16(linha)); }

std::vector<std::string> comMarca(const std::vector<std::string>& argumentos) {
  std::vector<std::string> marcados = {kReiniciado};
  marcados.insert(marcados.end(), argumentos.begin(), argumentos.end());
  return marcados;
}

bool mesmaPagina(const std::string& modo, const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const Abertura x = lerOpcoes(modo, a), y = lerOpcoes(modo, b);
  return x.endereco == y.endereco && x.emQuiosque == y.emQuiosque;
}

bool terminal(Mudanca m) { return m != Mudanca::nenhuma && m != Mudanca::novosArgumentos; }

// Whether a browser's window is up on this profile.
unsigned long quiosqueNoPerfil(const std::string& perfil) {
  const unsigned long p = navegadorDoPerfil(perfil);
  return p && temJanelaVisivel(p) ? p : 0;
}

// Closes the kiosk of a profile as a person's close does; one that will not
// close (a page asking to stay, a hung browser) is ended.
void fecharOuEncerrar(unsigned long processo) {
  if (processo && !fecharQuiosque(processo, kFechamento)) encerrarProcesso(processo);
}

// What the package and the watchman's own file say now. Nothing at all
// while an install runs: the key may be half written, and a rollback may
// take the file back.
// A file whose successor never took over counts as its own until another
// comes: tried at every look, it would write 1005 a few times a minute.
Mudanca verMudanca(Vigia& v, Pacote& agora, IdentidadeArquivo& atual) {
  const bool instalando = instaladorAtivo();
  agora = instalando ? v.pacote : pacoteVisto(lerPacote(), v.pacote);
  if (!instalando) v.lido = identidadeDe(v.caminho, v.lido);
  atual = instalando ? v.arquivo : v.lido;
  const IdentidadeArquivo& meu = v.recusado.existe && mesmoArquivo(v.recusado, atual) ? atual : v.arquivo;
  return mudancaInstalada(meu, atual, v.pacote, agora, instalando, v.modo);
}

// One look at the package and the watchman's own file, due every kRevisao.
// New arguments are taken at once for the next start; a change that ends
// the watchman is returned once it holds on a second look and, for a
// removal, for kConfirmacaoDeRemocao.
Mudanca olhar(Vigia& v) {
  if (segundosAgora() < v.proximaOlhada) return Mudanca::nenhuma;
  v.proximaOlhada = segundosAgora() + kRevisao / 1000.0;
  Pacote agora;
  IdentidadeArquivo visto;
  Mudanca m = verMudanca(v, agora, visto);
  if (m != Mudanca::removido) v.removidoDesde = -1;
  if (terminal(m)) {
    // A stop or the session's end meanwhile wins over the change.
    if ((v.interrupcao = pausa(kConfirmacao)) != Acontecimento::tempo) return Mudanca::nenhuma;
    Pacote depois;
    IdentidadeArquivo revisto;
    const bool confirmada = verMudanca(v, depois, revisto) == m && mesmaLeitura(visto, revisto);
    v.pacote = depois;  // the edition a successor is of, among the rest
    if (!confirmada) return Mudanca::nenhuma;
    if (m == Mudanca::removido && v.removidoDesde < 0) v.removidoDesde = segundosAgora();
    return agirJa(m, v.removidoDesde, segundosAgora()) ? m : Mudanca::nenhuma;
  }
  v.pacote = agora;
  if (m == Mudanca::novosArgumentos) {
    const std::vector<std::string> novos = dividir(agora.argumentos);
    v.paginaAntiga = v.paginaAntiga || !mesmaPagina(v.modo, v.argumentos, novos);
    v.argumentos = novos;
    registrarEvento(eventoDeNovosArgumentos(agora.argumentos));
  }
  manterTelaLigada(telaLigada(v.quiosqueNoAr, v.pacote));
  return m;
}

// Opens the kiosk once, without watching it, when none is up: the watchman
// ends, but a kiosk that fell just before is not left down.
void abrirSeNaoHouver(const Vigia& v) {
  if (!quiosqueNoPerfil(v.perfil)) tentarLancar(v.modo, v.argumentos);
}

// Takes the names back after a successor did not: the watchman goes on.
bool retomar(const Vigia& v) {
  const double ate = segundosAgora() + kPassagem;
  while (segundosAgora() < ate) {
    if (tornarVigiaUnico(v.modo)) return true;
    pausa(250);
  }
  return false;
}

// Follows the successor started from the new file until it took over
// (comoVaiAPassagem) or failed; a session that ends meanwhile leaves
// nothing to guard.
bool passouAVez(const Seguido& seguido, const std::string& edicao) {
  const double inicio = segundosAgora();
  double comNomesDesde = -1;
  for (;;) {
    const double agora = segundosAgora();
    if (comNomesDesde < 0 && vigiaAtivo(edicao)) comNomesDesde = agora;
    const SituacaoDoSeguido situacao = situacaoDe(seguido);
    const Passagem p = comoVaiAPassagem(situacao.rodando, situacao.status, agora - inicio,
                                        comNomesDesde < 0 ? -1 : agora - comNomesDesde);
    if (p != Passagem::aguardar) return p == Passagem::assumiu;
    if (pausa(250) == Acontecimento::fimDaSessao) return true;
  }
}

// Acts on a change that ends this watchman: its successor started from the
// new file (the kiosk left up, or closed first for another edition's), or
// the end alone. False when the successor did not take over and this
// watchman goes on guarding. `noAr`: whether a kiosk is up, whose page the
// successor is told of.
bool concluir(Vigia& v, Mudanca m, bool noAr) {
  const IdentidadeArquivo novo = identidadeDe(v.caminho);
  if (m == Mudanca::semVigia) {
    abrirSeNaoHouver(v);
    registrarEvento(eventoSemVigia(v.arquivo.versao));
    return true;
  }
  if (m == Mudanca::removido) {
    registrarEvento(eventoDeRemocao(v.arquivo.versao, v.caminho));
    return true;
  }
  const std::string sucessor = m == Mudanca::trocarEdicao ? v.pacote.edicao : v.modo;
  if (m == Mudanca::trocarEdicao) {
    fecharOuEncerrar(navegadorDoPerfil(v.perfil));
    registrarEvento(eventoDeOutraEdicao(v.modo, v.pacote.edicao, v.arquivo.versao, novo.versao));
  } else {
    registrarEvento(eventoDeNovaVersao(v.arquivo.versao, novo.versao, v.caminho));
  }
  // Its names given up first: the successor takes them as it starts. It
  // gets the page the kiosk shows; arguments not yet applied, it reads
  // from the package itself, as still to come.
  liberarVigia();
  Seguido seguido;
  const bool assumiu =
      iniciarSeguido(v.caminho, comMarca(noAr ? v.abertos : v.argumentos), seguido).empty() &&
      passouAVez(seguido, sucessor);
  largar(seguido);
  if (assumiu) return true;
  // Nobody took over: better this watchman, on its own edition, than none.
  v.recusado = novo;
  return !retomar(v);
}

// A wait between starts, of `segundos`, cut short by a stop or the
// session's end; the package is looked at as during a run, and, in a row
// of starts that found no browser, whether one is there again each second.
Acontecimento esperar(Vigia& v, int segundos, bool semNavegador, Mudanca& mudanca) {
  const double ate = segundosAgora() + segundos;
  for (;;) {
    const double agora = segundosAgora();
    if (agora >= ate) return Acontecimento::tempo;
    const Acontecimento a = pausa(static_cast<unsigned>(std::min(1.0, ate - agora) * 1000) + 1);
    if (a != Acontecimento::tempo) return a;
    if (semNavegador && !navegador().empty()) return Acontecimento::tempo;
    if (terminal(mudanca = olhar(v))) return Acontecimento::olhar;
    if (v.interrupcao != Acontecimento::tempo) return v.interrupcao;
  }
}

// Starts the kiosk when none is on the profile (or its process shows no
// window: a start then hands the page to it) and finds its process within
// the bound; 0 when none showed up, when the started browser ended and no
// other took its place, or when no browser could be started (`feito` says
// why). `feito.navegador` is the browser's path.
unsigned long abrirQuiosque(Vigia& v, Acontecimento& interrupcao, Lancamento& feito) {
  if (const unsigned long noAr = quiosqueNoPerfil(v.perfil)) {  // back already, by hand or before a hand-over
    feito = {Desfecho::iniciado, "", navegador(), "", "", {}};
    return noAr;
  }
  feito = tentarLancar(v.modo, v.argumentos);
  // With no browser, no profile was prepared: that says nothing of it.
  if (feito.desfecho != Desfecho::semNavegador && registrarPerfilNaoPublico(feito.erroPerfil, v.perfilAvisado))
    registrarEvento(eventoDePerfilNaoPublico(v.perfil, feito.erroPerfil));
  if (feito.desfecho != Desfecho::iniciado) return 0;
  v.paginaAntiga = false;
  if (v.abertos != v.argumentos) {
    // Windows' restart after a crash starts with what the kiosk shows.
    v.abertos = v.argumentos;
    pedirReinicio(comMarca(v.abertos));
  }
  const Processo& iniciado = feito.processo;
  const double limite = segundosAgora() + kPrazoNavegador / 1000.0;
  double fimDoIniciado = 0;
  unsigned long processo;
  while (!(processo = navegadorDoPerfil(v.perfil))) {
    const double agora = segundosAgora();
    if (agora >= limite) {
      // Started, yet it never made its profile's window: stuck before it
      // could take the profile, it would hold every later start.
      if (!terminou(iniciado)) encerrarProcesso(iniciado.id);
      break;
    }
    if (terminou(iniciado)) {
      if (fimDoIniciado == 0) fimDoIniciado = agora;
      else if (agora - fimDoIniciado >= kToleranciaAposFim) break;
    }
    interrupcao = pausa(250);
    if (interrupcao != Acontecimento::tempo) return 0;
  }
  return processo;
}

}  // namespace

extern "C" int wmain(int, wchar_t**) {
  limitarBuscaDeDlls();
  std::vector<std::string> argumentos = argumentosDaLinha(linhaComando());

  if (pedeParar(argumentos)) {
    pedirParada(configuracao::modo);
    return 0;
  }
  Vigia v;
  v.modo = configuracao::modo;
  std::vector<std::string> proprios;
  const bool reiniciado = foiReiniciado(argumentos, proprios);
  // Started by the watchman it replaces, which gives up its names a moment
  // before: they are waited for.
  if (!(reiniciado ? retomar(v) : tornarVigiaUnico(v.modo))) return 0;
  v.pacote = lerPacote();
  v.caminho = caminhoDoPrograma();
  v.arquivo = identidadeDe(v.caminho);
  v.perfil = caminhoAbsoluto(pastaPerfil(v.modo));
  // Started again by Windows or by the watchman it replaces: those
  // arguments are what the kiosk shows, but the package may have installed
  // others, or this edition in place of another, since. Its own edition's
  // arguments win, none at all included.
  const bool doPacote = reiniciado && argumentosDoPacote(v.pacote, v.modo);
  v.argumentos = doPacote ? dividir(v.pacote.argumentos) : proprios;
  v.abertos = proprios;  // the page of a kiosk already up
  v.lido = v.arquivo;
  v.paginaAntiga = !mesmaPagina(v.modo, v.argumentos, proprios);
  if (doPacote) {
    // Restart Manager closes a watchman without a word about the edition
    // that replaces it, and a watchman of another edition that took its
    // names back after a slow hand-over would guard on beside this one:
    // each other edition's watchman is stopped and its kiosk closed here.
    for (const std::string_view outra : kEdicoes) {
      if (outra == v.modo) continue;
      pedirParada(outra);
      for (const double ate = segundosAgora() + kFechamento / 1000.0; vigiaAtivo(outra) && segundosAgora() < ate;)
        pausa(100);
      fecharOuEncerrar(quiosqueNoPerfil(caminhoAbsoluto(caminhoPerfil(outra))));
    }
    // The package now says no watchman: the kiosk is left open, and ended
    // with the session.
    if (!v.pacote.vigia) {
      abrirSeNaoHouver(v);
      registrarEvento(eventoSemVigia(v.arquivo.versao));
      return 0;
    }
  }
  pedirReinicio(comMarca(v.abertos));
  registrarEvento(eventoDeInicio(v.modo, v.argumentos, VESTRANO_VERSAO_TEXTO, usuarioAtual()));
  // Nothing is written on the way out of a session: it is never held up.
  const auto fim = [&](Acontecimento a) {
    manterTelaLigada(false);
    if (a == Acontecimento::parar) registrarEvento(eventoDeParada(v.modo));
    return 0;
  };

  int espera = 0, falhas = 0;
  unsigned ultimoErro = 0;  // 3001 or 3002, said once per row
  Escondida escondida = Escondida::nao;
  CotaDeQuedas cota;
  for (;;) {
    // Nothing is started once a stop or the session's end has come, nor
    // while the session's end is asked.
    if (const Acontecimento a = pausa(0); a != Acontecimento::tempo) return fim(a);
    Acontecimento acontecimento = Acontecimento::tempo;
    Lancamento feito;
    const double inicio = segundosAgora();
    const unsigned long processo = abrirQuiosque(v, acontecimento, feito);
    if (acontecimento != Acontecimento::tempo) return fim(acontecimento);
    Mudanca mudanca = Mudanca::nenhuma;

    if (feito.desfecho != Desfecho::iniciado) {
      // No browser, or one that cannot start (an update swapping its file):
      // a failed run at once, tried again with the back-off.
      const int anterior = espera;
      espera = esperaAposExecucao(Queda::falhou, 0, false, espera);
      ++falhas;
      const bool semNavegador = feito.desfecho == Desfecho::semNavegador;
      const unsigned id = semNavegador ? kEventoSemNavegador : kEventoNaoAbriu;
      if (id != ultimoErro)
        registrarEvento(semNavegador ? eventoSemNavegador(v.modo, feito.endereco, espera)
                                     : eventoDeFalhaAoAbrir(feito.navegador, feito.erro, espera));
      ultimoErro = id;
      if (chegouAoLimite(anterior, espera)) registrarEvento(eventoDeFalhas(falhas, espera));
      const Acontecimento a = esperar(v, espera, semNavegador, mudanca);
      if (a == Acontecimento::olhar && concluir(v, mudanca, false)) return 0;
      if (a != Acontecimento::tempo && a != Acontecimento::olhar) return fim(a);
      continue;
    }
    ultimoErro = 0;

    // A browser that never showed up counts as a run that failed at once.
    FimDaEspera espero;
    bool reabrir = false;
    if (processo)
      espero = aguardarNavegador(
          processo, kPrazoNavegador, kRevisao,
          [&] {
            v.quiosqueNoAr = true;
            manterTelaLigada(telaLigada(true, v.pacote));
            registrarEvento(eventoDeAbertura(feito.navegador, processo, lerOpcoes(v.modo, v.abertos).endereco,
                                             segundosAgora() - inicio));
          },
          [&] {
            // Before its first window the kiosk is left alone: a successor
            // would hand its page to a browser that is still starting.
            if (!v.quiosqueNoAr) return false;
            // Said once each time it goes away, however long the shell keeps it.
            const Escondida agora = trazerDeVolta(processo);
            if (registrarVolta(agora, escondida)) registrarEvento(eventoDeVolta(agora, processo));
            if (terminal(mudanca = olhar(v))) return true;
            if (v.interrupcao != Acontecimento::tempo) return true;
            reabrir = reabrirAgora(v.paginaAntiga, segundosAgora(), ultimaEntrada());
            return reabrir;
          });
    v.quiosqueNoAr = false;
    manterTelaLigada(false);
    if (espero.acontecimento == Acontecimento::parar || espero.acontecimento == Acontecimento::fimDaSessao)
      return fim(espero.acontecimento);
    if (v.interrupcao != Acontecimento::tempo) return fim(v.interrupcao);
    if (espero.acontecimento == Acontecimento::olhar) {
      if (!reabrir && concluir(v, mudanca, true)) return 0;
      // New arguments and nobody at the PC (or a hand-over that nobody
      // took): the kiosk starts again on its arguments.
      if (reabrir) fecharOuEncerrar(processo);
      espera = 0;
      continue;
    }
    const Queda queda = comoAcabou(espero, entradaDePessoa(inicio, segundosAgora(), ultimaEntrada()));
    // On the kiosk's profile, yet no window within the bound: a start
    // handed to it would be lost too.
    if (encerrarAntesDeAbrir(espero)) encerrarProcesso(processo);
    const double duracao = processo ? segundosAgora() - inicio : 0;
    const int anterior = espera;
    espera = esperaAposExecucao(queda, duracao, espero.mostrouJanela, espera);
    falhas = espera > 0 ? falhas + 1 : 0;
    // The browser may have ended with the session: nothing is written then.
    if (const Acontecimento a = pausa(0); a != Acontecimento::tempo) return fim(a);
    if (queda == Queda::fechadoPorPessoa) {
      registrarEvento(eventoDeFechamento(duracao));
    } else {
      const RegistroDaQueda registro = registrarQueda(cota, segundosAgora());
      if (registro.aviso) registrarEvento(eventoDeSaida(espero, processo, duracao, espera));
      if (registro.resumo) registrarEvento(eventoDeQuedasNaHora(registro.quedasNaHora));
    }
    if (chegouAoLimite(anterior, espera)) registrarEvento(eventoDeFalhas(falhas, espera));
    if (espera > 0) {
      const Acontecimento a = esperar(v, espera, false, mudanca);
      if (a == Acontecimento::olhar && concluir(v, mudanca, false)) return 0;
      if (a != Acontecimento::tempo && a != Acontecimento::olhar) return fim(a);
    }
  }
}
