// The watchman's entry: keeps the kiosk open. It starts the browser as the
// launcher does, waits for the kiosk to be gone, and starts it again, backing
// off when it keeps falling; "parar" ends the running one.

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

// Starts the kiosk when none is on the profile (or its process shows no
// window: a start then hands the page to it) and finds its process within
// the bound; 0 when none showed up.
unsigned long abrirQuiosque(const std::vector<std::string>& argumentos, const std::string& perfil,
                            Acontecimento& interrupcao, bool& terminar) {
  unsigned long processo = navegadorDoPerfil(perfil);
  if (processo && temJanelaVisivel(processo)) return processo;  // back already, perhaps by hand
  if (lancar(configuracao::modo, argumentos) != Desfecho::iniciado) {
    terminar = true;  // nothing to watch: the notice was shown once
    return 0;
  }
  const double limite = segundosAgora() + kPrazoNavegador / 1000.0;
  while (!(processo = navegadorDoPerfil(perfil)) && segundosAgora() < limite) {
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

  const std::string perfil = caminhoAbsoluto(pastaPerfil(configuracao::modo));
  int espera = 0;
  for (;;) {
    // Nothing is started once a stop or the session's end has come.
    if (pausa(0) != Acontecimento::tempo) return 0;
    Acontecimento acontecimento = Acontecimento::tempo;
    bool terminar = false;
    const double inicio = segundosAgora();
    const unsigned long processo = abrirQuiosque(argumentos, perfil, acontecimento, terminar);
    if (terminar || acontecimento == Acontecimento::parar || acontecimento == Acontecimento::fimDaSessao) return 0;
    if (processo) acontecimento = aguardarNavegador(processo, kPrazoNavegador);
    if (acontecimento == Acontecimento::parar || acontecimento == Acontecimento::fimDaSessao) return 0;
    // A browser that never showed up counts as a run that failed at once.
    espera = esperaAposExecucao(processo ? segundosAgora() - inicio : 0, espera);
    if (espera > 0 && pausa(static_cast<unsigned>(espera) * 1000) != Acontecimento::tempo) return 0;
  }
}
