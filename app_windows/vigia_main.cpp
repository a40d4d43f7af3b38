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

// What the watchman keeps between its runs of the kiosk.
struct Vigia {
  std::string modo;
  std::vector<std::string> argumentos;
  std::string perfil;
  std::string caminho;          // its own file, as it was started
  IdentidadeArquivo arquivo;    // that file at start
  Pacote pacote;                // the package as last seen
  bool paginaAntiga = false;    // the kiosk up shows a page of older arguments
  bool quiosqueNoAr = false;    // a window of the kiosk is up
  bool naoAbriu = false;        // a row of starts that found no browser or failed is on
};

std::vector<std::string> dividir(const std::string& linha) { return argumentosDaLinha(u"\"v\" " + paraUtf16(linha)); }

bool mesmaPagina(const std::string& modo, const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const Abertura x = lerOpcoes(modo, a), y = lerOpcoes(modo, b);
  return x.endereco == y.endereco && x.emQuiosque == y.emQuiosque;
}

void registrarReinicio(const std::vector<std::string>& argumentos) {
  std::vector<std::string> reinicio = {kReiniciado};
  reinicio.insert(reinicio.end(), argumentos.begin(), argumentos.end());
  pedirReinicio(reinicio);
}

bool terminal(Mudanca m) { return m != Mudanca::nenhuma && m != Mudanca::novosArgumentos; }

// One look at the package and the watchman's own file, once no install
// runs. New arguments are taken at once for the next start; the rest is
// for the caller (terminal: the watchman ends).
Mudanca olhar(Vigia& v) {
  if (instaladorAtivo()) return Mudanca::nenhuma;  // not even the key: it may be half written
  const Pacote agora = lerPacote();
  const Mudanca m = mudancaInstalada(v.arquivo, identidadeDe(v.caminho), v.pacote, agora, false, v.modo);
  v.pacote = agora;
  if (m == Mudanca::novosArgumentos) {
    const std::vector<std::string> novos = dividir(agora.argumentos);
    v.paginaAntiga = v.paginaAntiga || !mesmaPagina(v.modo, v.argumentos, novos);
    v.argumentos = novos;
    registrarReinicio(v.argumentos);
    registrarEvento(eventoDeNovosArgumentos(agora.argumentos));
  }
  manterTelaLigada(telaLigada(v.quiosqueNoAr, v.pacote));
  return m;
}

// What ends the watchman after a look: its successor started from the new
// file (the kiosk left up, or closed first for another edition's), or the
// end alone.
int concluir(const Vigia& v, Mudanca m, unsigned long processo) {
  const IdentidadeArquivo novo = identidadeDe(v.caminho);
  if (m == Mudanca::semVigia) {
    registrarEvento(eventoSemVigia(v.arquivo.versao));
    return 0;
  }
  if (m == Mudanca::removido) {
    registrarEvento(eventoDeRemocao(v.arquivo.versao, v.caminho));
    return 0;
  }
  if (m == Mudanca::trocarEdicao) {
    if (processo) fecharQuiosque(processo, kFechamento);
    registrarEvento(eventoDeOutraEdicao(v.modo, v.pacote.edicao, v.arquivo.versao, novo.versao));
  } else {
    registrarEvento(eventoDeNovaVersao(v.arquivo.versao, novo.versao, v.caminho));
  }
  // Its names given up first: the successor takes them as it starts.
  liberarVigia();
  std::vector<std::string> sucessor = {kReiniciado};
  sucessor.insert(sucessor.end(), v.argumentos.begin(), v.argumentos.end());
  iniciarPrograma(v.caminho, sucessor);
  return 0;
}

// A wait between starts, of `segundos`, cut short by a stop or the
// session's end; the package is looked at as during a run, and, in a row
// of starts that found no browser, whether one is there again each second.
Acontecimento esperar(Vigia& v, int segundos, bool semNavegador, Mudanca& mudanca) {
  const double ate = segundosAgora() + segundos;
  double proximaOlhada = segundosAgora() + kRevisao / 1000.0;
  for (;;) {
    const double agora = segundosAgora();
    if (agora >= ate) return Acontecimento::tempo;
    const Acontecimento a = pausa(static_cast<unsigned>(std::min(1.0, ate - agora) * 1000) + 1);
    if (a != Acontecimento::tempo) return a;
    if (semNavegador && !navegador().empty()) return Acontecimento::tempo;
    if (segundosAgora() >= proximaOlhada) {
      proximaOlhada = segundosAgora() + kRevisao / 1000.0;
      if (terminal(mudanca = olhar(v))) return Acontecimento::olhar;
    }
  }
}

// Starts the kiosk when none is on the profile (or its process shows no
// window: a start then hands the page to it) and finds its process within
// the bound; 0 when none showed up, when the started browser ended and no
// other took its place, or when no browser could be started (`feito` says
// why). `feito.navegador` is the browser's path.
unsigned long abrirQuiosque(Vigia& v, Acontecimento& interrupcao, Lancamento& feito) {
  unsigned long processo = navegadorDoPerfil(v.perfil);
  if (processo && temJanelaVisivel(processo)) {  // back already, perhaps by hand or before a hand-over
    feito = {Desfecho::iniciado, "", navegador(), "", {}};
    return processo;
  }
  feito = tentarLancar(v.modo, v.argumentos);
  if (feito.desfecho != Desfecho::iniciado) return 0;
  v.paginaAntiga = false;
  const Processo& iniciado = feito.processo;
  const double limite = segundosAgora() + kPrazoNavegador / 1000.0;
  double fimDoIniciado = 0;
  while (!(processo = navegadorDoPerfil(v.perfil))) {
    const double agora = segundosAgora();
    if (agora >= limite) break;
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
  if (!tornarVigiaUnico(configuracao::modo)) return 0;
  Vigia v;
  v.modo = configuracao::modo;
  v.pacote = lerPacote();
  v.caminho = caminhoDoPrograma();
  v.arquivo = identidadeDe(v.caminho);
  // Started again by Windows or by the watchman it replaces: those
  // arguments are what the kiosk shows, but the package may have installed
  // others, or the other edition, since. Its own edition's arguments win,
  // none at all included.
  std::vector<std::string> proprios;
  const bool reiniciado = foiReiniciado(argumentos, proprios);
  v.argumentos = reiniciado && argumentosDoPacote(v.pacote, v.modo) ? dividir(v.pacote.argumentos) : proprios;
  v.paginaAntiga = !mesmaPagina(v.modo, v.argumentos, proprios);
  registrarReinicio(v.argumentos);
  registrarEvento(eventoDeInicio(v.modo, v.argumentos, VESTRANO_VERSAO_TEXTO, usuarioAtual()));
  // Nothing is written on the way out of a session: it is never held up.
  const auto fim = [&](Acontecimento a) {
    manterTelaLigada(false);
    if (a == Acontecimento::parar) registrarEvento(eventoDeParada(v.modo));
    return 0;
  };

  v.perfil = caminhoAbsoluto(pastaPerfil(configuracao::modo));
  int espera = 0, falhas = 0;
  unsigned ultimoErro = 0;  // 3001 or 3002, said once per row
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
      if (a == Acontecimento::olhar) return concluir(v, mudanca, 0);
      if (a != Acontecimento::tempo) return fim(a);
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
            registrarEvento(eventoDeAbertura(feito.navegador, processo, lerOpcoes(v.modo, v.argumentos).endereco,
                                             segundosAgora() - inicio));
          },
          [&] {
            if (v.quiosqueNoAr)
              if (const Escondida como = trazerDeVolta(processo); como != Escondida::nao)
                registrarEvento(eventoDeVolta(como, processo));
            if (terminal(mudanca = olhar(v))) return true;
            reabrir = v.quiosqueNoAr && reabrirAgora(v.paginaAntiga, segundosAgora(), ultimaEntrada());
            return reabrir;
          });
    v.quiosqueNoAr = false;
    manterTelaLigada(false);
    if (espero.acontecimento == Acontecimento::parar || espero.acontecimento == Acontecimento::fimDaSessao)
      return fim(espero.acontecimento);
    if (espero.acontecimento == Acontecimento::olhar) {
      if (!reabrir) return concluir(v, mudanca, processo);
      // New arguments, and nobody at the PC: the kiosk starts again on them.
      fecharQuiosque(processo, kFechamento);
      v.paginaAntiga = false;
      espera = 0;
      continue;
    }
    const Queda queda = comoAcabou(espero, ultimaEntrada() >= inicio);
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
      if (a == Acontecimento::olhar) return concluir(v, mudanca, 0);
      if (a != Acontecimento::tempo) return fim(a);
    }
  }
}
