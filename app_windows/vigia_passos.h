#ifndef VESTRANO_VIGIA_PASSOS_H_
#define VESTRANO_VIGIA_PASSOS_H_

// The watchman's steps on the platform: what a decision says is done, and
// what happened next is said back.

#include <string>

#include "vigia_decisao.h"

// Takes the watchman's names, waited for up to a hand-over's bound when
// `reiniciado` (the watchman it replaces gives them up a moment before);
// false when another holds them.
bool tornarSeOVigia(const std::string& modo, bool reiniciado);

// Does what `d` says (its records, the screen, the windows) and then its
// step, on `estado` as the decision left it; what happened next. `a` is the
// kiosk being followed, kept across the steps that follow it.
Fato executar(const Decisao& d, const EstadoDoVigia& estado, Acompanhamento& a);

#endif  // VESTRANO_VIGIA_PASSOS_H_
