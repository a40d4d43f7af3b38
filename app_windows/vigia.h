#ifndef VESTRANO_VIGIA_H_
#define VESTRANO_VIGIA_H_

#include <string>
#include <vector>

#include "sistema_vigia.h"

// The watchman's decisions: plain values in, plain values out.

// Whether the arguments ask the running watchman to stop: a "parar" key, read
// by the launcher's key rules (leading "-" and "/" dropped, case ignored).
bool pedeParar(const std::vector<std::string>& argumentos);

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

#endif  // VESTRANO_VIGIA_H_
