#ifndef VESTRANO_VIGIA_H_
#define VESTRANO_VIGIA_H_

#include <string>
#include <vector>

// The watchman's decisions: plain values in, plain values out.

// Whether the arguments ask the running watchman to stop: a "parar" key, read
// by the launcher's key rules (leading "-" and "/" dropped, case ignored).
bool pedeParar(const std::vector<std::string>& argumentos);

// Seconds to wait before the next start, after a run of `duracao` seconds
// that followed a wait of `esperaAnterior` seconds (0 at first). A run of a
// minute or more starts again at once and resets the back-off; a shorter one
// waits 2 s, then twice the wait before, at most 300 s.
int esperaAposExecucao(double duracao, int esperaAnterior);

#endif  // VESTRANO_VIGIA_H_
