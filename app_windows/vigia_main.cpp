// The watchman's entry: keeps the kiosk open. It starts the browser as the
// launcher does, waits for the kiosk to be gone, and starts it again: at once
// when a person closed it, backing off when it keeps failing; "parar" ends
// the running one.

#include <string>
#include <vector>

#include "configuracao.h"
#include "lancador.h"
#include "linha_comando.h"
#include "sistema.h"
#include "sistema_vigia.h"
#include "vigia.h"

namespace {

// A cold Edge on a slow PC takes its time to show its window.
constexpr unsigned kPrazoNavegador = 60000;
// How long a started browser that has ended is given for its message
// window to appear: Chrome under an administrator's full token starts an
// unelevated copy of itself and ends, and that copy is the kiosk.
constexpr double kToleranciaAposFim = 5;
// Window events are the fast path; this catches one that never came.
constexpr unsigned kRevisaoJanelas = 10000;

// Starts the kiosk when none is on the profile (or its process shows no
// window: a start then hands the page to it) and finds its process within
// the bound; 0 when none showed up, or when the started browser ended and no
// other took its place.
unsigned long abrirQuiosque(const std::vector<std::string>& argumentos, const std::string& perfil,
                            Acontecimento& interrupcao, bool& terminar) {
  unsigned long processo = navegadorDoPerfil(perfil);
  if (processo && temJanelaVisivel(processo)) return processo;  // back already, perhaps by hand
  Processo iniciado;
  if (lancar(configuracao::modo, argumentos, &iniciado) != Desfecho::iniciado) {
    terminar = true;  // nothing to watch: the notice was shown once
    return 0;
  }
  const double limite = segundosAgora() + kPrazoNavegador / 1000.0;
  double fimDoIniciado = 0;
  while (!(processo = navegadorDoPerfil(perfil))) {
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
  const std::vector<std::string> argumentos = argumentosDaLinha(linhaComando());

  if (pedeParar(argumentos)) {
    pedirParada(configuracao::modo);
    return 0;
  }
  if (!tornarVigiaUnico(configuracao::modo)) return 0;
  pedirReinicio(argumentos);

  const std::string perfil = caminhoAbsoluto(pastaPerfil(configuracao::modo));
  int espera = 0;
  for (;;) {
    // Nothing is started once a stop or the session's end has come, nor
    // while the session's end is asked.
    if (pausa(0) != Acontecimento::tempo) return 0;
    Acontecimento acontecimento = Acontecimento::tempo;
    bool terminar = false;
    const double inicio = segundosAgora();
    const unsigned long processo = abrirQuiosque(argumentos, perfil, acontecimento, terminar);
    if (terminar || acontecimento == Acontecimento::parar || acontecimento == Acontecimento::fimDaSessao) return 0;
    // A browser that never showed up counts as a run that failed at once.
    FimDaEspera fim;
    if (processo) fim = aguardarNavegador(processo, kPrazoNavegador, kRevisaoJanelas);
    if (fim.acontecimento == Acontecimento::parar || fim.acontecimento == Acontecimento::fimDaSessao) return 0;
    const Queda queda = comoAcabou(fim, ultimaEntrada() >= inicio);
    espera = esperaAposExecucao(queda, processo ? segundosAgora() - inicio : 0, espera);
    if (espera > 0 && pausa(static_cast<unsigned>(espera) * 1000) != Acontecimento::tempo) return 0;
  }
}
