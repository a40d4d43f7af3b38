#ifndef VESTRANO_VIGIA_H_
#define VESTRANO_VIGIA_H_

#include <string>
#include <vector>

#include "sistema_vigia.h"

// The watchman's decisions: plain values in, plain values out.

// Whether the arguments ask the running watchman to stop: a "parar" key, read
// by the launcher's key rules (leading "-" and "/" dropped, case ignored).
bool pedeParar(const std::vector<std::string>& argumentos);

// The key that the watchman registers for its restart by Windows, before
// its own arguments: after an installer replaced it (or after a crash), what
// the package installed since for this edition wins over those arguments.
constexpr const char* kReiniciado = "reiniciado";

// Whether the arguments carry that key; `semMarca` are the others.
bool foiReiniciado(const std::vector<std::string>& argumentos, std::vector<std::string>& semMarca);

// How a run of the kiosk ended.
enum class Queda {
  fechadoPorPessoa,  // it showed its window, someone used the PC since it started, and then the
                     // browser ended with status 0 or stayed with no window: Alt+F4, a swipe,
                     // the close button
  falhou,            // anything else: a status other than 0, no window ever shown, or an end
                     // that nobody's hand came before (a browser that ends by itself in a loop)
};
Queda comoAcabou(const FimDaEspera& fim, bool houveEntrada);

// Seconds to wait before the next start, after a run of `duracao` seconds
// that ended as `queda` and followed a wait of `esperaAnterior` seconds (0
// at first). A person's close, or a run of a minute or more, starts again at
// once and resets the back-off; a shorter failed run waits 2 s, then twice
// the wait before, at most 300 s.
int esperaAposExecucao(Queda queda, double duracao, int esperaAnterior);
constexpr int kEsperaMaxima = 300;

// The watchman's events in the Application log. The ids name texts of its
// message table (resources/vigia_eventos.mc) and are read by fleet tools:
// never renumbered.
constexpr unsigned kEventoInicio = 1000;        // information: it started
constexpr unsigned kEventoAberto = 1001;        // information: the kiosk is open
constexpr unsigned kEventoParado = 1002;        // information: stopped by "parar"
constexpr unsigned kEventoSaiu = 2001;          // warning: the kiosk went away
constexpr unsigned kEventoSemNavegador = 3001;  // error: no browser
constexpr unsigned kEventoNaoAbriu = 3002;      // error: the browser could not start
constexpr unsigned kEventoFalhando = 3003;      // error: the kiosk keeps failing

Evento eventoDeInicio(const std::string& modo, const std::vector<std::string>& argumentos,
                      const std::string& versao, const std::string& usuario);
Evento eventoDeAbertura(const std::string& navegador, unsigned long processo, const std::string& endereco,
                        double segundos);
Evento eventoDeParada(const std::string& modo);
Evento eventoSemNavegador(const std::string& modo, const std::string& endereco);
Evento eventoDeFalhaAoAbrir(const std::string& navegador, const std::string& erro);

// The kiosk gone: how (`processo` 0: no browser of the profile ever showed
// up), how long it ran and when it reopens.
Evento eventoDeSaida(const FimDaEspera& fim, unsigned long processo, Queda queda, double duracao, int espera);

// Whether the back-off has just reached its cap: said once per row of
// failures, with how many failed in a row and the wait.
bool chegouAoLimite(int esperaAnterior, int espera);
Evento eventoDeFalhas(int falhasSeguidas, int espera);

#endif  // VESTRANO_VIGIA_H_
