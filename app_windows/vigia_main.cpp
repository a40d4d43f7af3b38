// The watchman's entry: keeps the kiosk open. It starts the browser as the
// launcher does, waits for the kiosk to be gone, and starts it again: at once
// when a person closed it, backing off when it keeps failing; "parar" ends
// the running one.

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
// other took its place. Says which browser it is.
unsigned long abrirQuiosque(const std::vector<std::string>& argumentos, const std::string& perfil,
                            Acontecimento& interrupcao, bool& terminar, std::string& programa) {
  unsigned long processo = navegadorDoPerfil(perfil);
  if (processo && temJanelaVisivel(processo)) {  // back already, perhaps by hand
    programa = navegador();
    return processo;
  }
  const Lancamento feito = lancar(configuracao::modo, argumentos);
  programa = feito.navegador;
  if (feito.desfecho != Desfecho::iniciado) {
    // Nothing to watch: the notice was shown once.
    registrarEvento(feito.desfecho == Desfecho::semNavegador
                        ? eventoSemNavegador(std::string(configuracao::modo), feito.endereco)
                        : eventoDeFalhaAoAbrir(feito.navegador, feito.erro));
    terminar = true;
    return 0;
  }
  const Processo& iniciado = feito.processo;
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
  std::vector<std::string> argumentos = argumentosDaLinha(linhaComando());

  if (pedeParar(argumentos)) {
    pedirParada(configuracao::modo);
    return 0;
  }
  if (!tornarVigiaUnico(configuracao::modo)) return 0;
  // Started again by Windows: Restart Manager gives the arguments of the
  // watchman that an upgrade closed, but the package may have installed
  // others, or the other edition, since.
  std::vector<std::string> proprios;
  std::string instalados;
  if (foiReiniciado(argumentos, proprios))
    argumentos = argumentosInstalados(configuracao::modo, instalados)
                     ? argumentosDaLinha(u"\"v\" " + paraUtf16(instalados))
                     : proprios;
  std::vector<std::string> reinicio = {kReiniciado};
  reinicio.insert(reinicio.end(), argumentos.begin(), argumentos.end());
  pedirReinicio(reinicio);
  const std::string modo(configuracao::modo);
  registrarEvento(eventoDeInicio(modo, argumentos, VESTRANO_VERSAO_TEXTO, usuarioAtual()));
  // Nothing is written on the way out of a session: it is never held up.
  const auto fim = [&](Acontecimento a) {
    if (a == Acontecimento::parar) registrarEvento(eventoDeParada(modo));
    return 0;
  };

  const std::string perfil = caminhoAbsoluto(pastaPerfil(configuracao::modo));
  const std::string pagina = lerOpcoes(configuracao::modo, argumentos).endereco;
  int espera = 0, falhas = 0;
  for (;;) {
    // Nothing is started once a stop or the session's end has come, nor
    // while the session's end is asked.
    if (const Acontecimento a = pausa(0); a != Acontecimento::tempo) return fim(a);
    Acontecimento acontecimento = Acontecimento::tempo;
    bool terminar = false;
    std::string programa;
    const double inicio = segundosAgora();
    const unsigned long processo = abrirQuiosque(argumentos, perfil, acontecimento, terminar, programa);
    if (terminar) return 0;
    if (acontecimento != Acontecimento::tempo) return fim(acontecimento);
    // A browser that never showed up counts as a run that failed at once.
    FimDaEspera espero;
    if (processo)
      espero = aguardarNavegador(processo, kPrazoNavegador, kRevisaoJanelas, [&] {
        registrarEvento(eventoDeAbertura(programa, processo, pagina, segundosAgora() - inicio));
      });
    if (espero.acontecimento == Acontecimento::parar || espero.acontecimento == Acontecimento::fimDaSessao)
      return fim(espero.acontecimento);
    const Queda queda = comoAcabou(espero, ultimaEntrada() >= inicio);
    const double duracao = processo ? segundosAgora() - inicio : 0;
    const int anterior = espera;
    espera = esperaAposExecucao(queda, duracao, espera);
    falhas = espera > 0 ? falhas + 1 : 0;
    // The browser may have ended with the session: nothing is written then.
    if (const Acontecimento a = pausa(0); a != Acontecimento::tempo) return fim(a);
    registrarEvento(eventoDeSaida(espero, processo, queda, duracao, espera));
    if (chegouAoLimite(anterior, espera)) registrarEvento(eventoDeFalhas(falhas, espera));
    if (espera > 0) {
      if (const Acontecimento a = pausa(static_cast<unsigned>(espera) * 1000); a != Acontecimento::tempo)
        return fim(a);
    }
  }
}
