#ifndef VESTRANO_SISTEMA_VIGIA_H_
#define VESTRANO_SISTEMA_VIGIA_H_

// The platform operations that only the watchman needs; the launcher links
// none of them. Plain values in, plain values out, texts in UTF-8.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sistema.h"

// What ended a wait.
enum class Acontecimento {
  fimDoNavegador,  // the watched browser ended, or stayed with no visible window
  parar,           // "parar" asked this watchman to end
  fimDaSessao,     // the user's session ends (WM_ENDSESSION said so)
  tempo,           // the wait ran its full length
};

// Makes this process the one watchman of edition `modo` in this session:
// false when another already is. Then also makes the event that "parar"
// signals, a hidden window that hears of the session's end, and asks to be
// told of that end before ordinary programs. Both named objects let this
// user in whatever the token that made them: an unelevated "parar" stops a
// watchman that was started elevated.
bool tornarVigiaUnico(std::string_view modo);

// Asks Windows to start this program again with these arguments should it
// crash, or should an installer close it to replace its file (Restart
// Manager restarts only the programs that asked); not at the next sign-in
// after Windows restarts. Ignored where it fails.
void pedirReinicio(const std::vector<std::string>& argumentos);

// The shortcuts' arguments that the package installed, as it keeps them in
// HKLM\Software\Vestrano\Autoatendimento, when it installed edition `modo`;
// false when it did not (another edition, or no package).
bool argumentosInstalados(std::string_view modo, std::string& argumentos);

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

// Whether a started process has ended (also when it cannot be looked at).
bool terminou(const Processo& processo);

// An exit status that could not be read.
constexpr unsigned long kStatusDesconhecido = 0xFFFFFFFF;

// What a wait on the kiosk's browser saw.
struct FimDaEspera {
  Acontecimento acontecimento = Acontecimento::tempo;
  bool mostrouJanela = false;  // a visible window of it was seen
  bool terminou = false;       // its process ended; else it stays with no visible window
  unsigned long status = kStatusDesconhecido;  // its exit status, once it ended
};

// Waits until the browser `processo` ends, or, once it has shown a window
// (or `prazoJanela` ms have passed without one), has none visible; or until
// a stop or the session's end. Window events say it at once; the windows
// are also looked at every `revisao` ms (every second until the first
// window), for the event that never comes. `aoMostrar` is called once, when
// its first window is seen.
FimDaEspera aguardarNavegador(unsigned long processo, unsigned prazoJanela, unsigned revisao,
                              const std::function<void()>& aoMostrar);

// A pause of `milissegundos` that a stop or the session's end cuts short;
// pausa(0) only asks whether either has come. While a session end is asked
// (WM_QUERYENDSESSION) and neither come nor called off, the pause lasts:
// nothing is started meanwhile.
Acontecimento pausa(unsigned milissegundos);

// Seconds on a steady clock.
double segundosAgora();

// When, on segundosAgora's clock, this session last had input from a
// person (keyboard, mouse, touch).
double ultimaEntrada();

// One record in the Application log: the id of its text in the watchman's
// message table, its type, and the texts for %1, %2...
enum class TipoEvento { informacao, aviso, erro };
struct Evento {
  unsigned id;
  TipoEvento tipo;
  std::vector<std::string> textos;
};

// Writes it under the source "Vestrano Autoatendimento". A failure (a source
// that the package did not register, a full log) changes nothing.
void registrarEvento(const Evento& evento);

// The user this process runs as ("DOMINIO\nome"); empty when it cannot be told.
std::string usuarioAtual();

#endif  // VESTRANO_SISTEMA_VIGIA_H_
