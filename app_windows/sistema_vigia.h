#ifndef VESTRANO_SISTEMA_VIGIA_H_
#define VESTRANO_SISTEMA_VIGIA_H_

// The platform operations that only the watchman needs; the launcher links
// none of them. Plain values in, plain values out, texts in UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What ended a wait.
enum class Acontecimento {
  fimDoNavegador,  // the watched browser ended, or stayed with no visible window
  parar,           // "parar" asked this watchman to end
  fimDaSessao,     // the user's session is ending
  tempo,           // the wait ran its full length
};

// Makes this process the one watchman of edition `modo` in this session:
// false when another already is. Then also makes the event that "parar"
// signals, a hidden window that hears of the session's end, and asks to be
// told of that end before ordinary programs.
bool tornarVigiaUnico(std::string_view modo);

// Whether a watchman of edition `modo` runs in this session.
bool vigiaAtivo(std::string_view modo);

// Asks the running watchman of edition `modo` in this session, if any, to end.
void pedirParada(std::string_view modo);

// The absolute form of a path (against the current folder), or the path as
// it is when it cannot be had.
std::string caminhoAbsoluto(std::string_view caminho);

// The process of the Chromium-based browser that runs on the profile folder
// `pasta` (absolute): the owner of its message window of class
// "Chrome_MessageWindow", titled with that folder. 0 when none runs.
unsigned long navegadorDoPerfil(std::string_view pasta);

// The visible top-level windows of a process, as handles.
std::vector<std::uintptr_t> janelasVisiveis(unsigned long processo);

// Whether process `processo` shows a visible top-level window.
bool temJanelaVisivel(unsigned long processo);

// Waits, without polling, until the browser `processo` ends, or, once it has
// shown a window (or `prazoJanela` ms have passed without one), has none
// visible; or until a stop or the session's end.
Acontecimento aguardarNavegador(unsigned long processo, unsigned prazoJanela);

// A pause of `milissegundos` that a stop or the session's end cuts short;
// pausa(0) only asks whether either has come.
Acontecimento pausa(unsigned milissegundos);

// Seconds on a steady clock.
double segundosAgora();

#endif  // VESTRANO_SISTEMA_VIGIA_H_
