#ifndef VESTRANO_SISTEMA_VIGIA_WINDOWS_H_
#define VESTRANO_SISTEMA_VIGIA_WINDOWS_H_

// What the watchman's Windows files share among themselves: the session's
// state, which its waits answer to, and the process's user.

#include "sistema_vigia.h"
#include "sistema_windows.h"

// A logoff, a shutdown or Restart Manager (an installer replacing our file)
// first asks; the answer comes with WM_ENDSESSION: TRUE, it ends; FALSE, it
// was called off and the watchman goes on guarding.
enum class Sessao { normal, perguntada, terminada };

// Runs what the thread's message queue holds (session messages, window
// events); the session's state after them. A question left unanswered for
// kPerguntaSemResposta ms counts as called off.
Sessao atenderMensagens();

// The event that "parar" signals; null before tornarVigiaUnico.
HANDLE eventoDeParada();

// Whether a mutex of that name exists, ours to open or not.
bool mutexExiste(const wchar_t* nome);

// The user this process runs as, from its token (`dados` holds it); null
// when it cannot be had.
PSID usuarioDoToken(char (&dados)[256]);

// The file that process `h` runs; empty when it cannot be had.
std::string imagemDe(HANDLE h);

// Looks for the followed browser's page processes not yet seen, and keeps
// them open in `a`.
void buscarRenderizadores(Acompanhamento& a);

#endif  // VESTRANO_SISTEMA_VIGIA_WINDOWS_H_
