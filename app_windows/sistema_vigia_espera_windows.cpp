// The watchman's wait on the kiosk's browser: its end, its windows gone, a
// stop, the session's end, or the caller's own look saying so.

#include "sistema_vigia.h"
#include "sistema_vigia_windows.h"

#include <algorithm>

namespace {

bool janelasMudaram = false;

void CALLBACK eventoDeJanela(HWINEVENTHOOK, DWORD, HWND, LONG objeto, LONG filho, DWORD, DWORD) {
  if (objeto == OBJID_WINDOW && filho == CHILDID_SELF) janelasMudaram = true;
}

// How long a browser with no window left is given to end by itself.
constexpr DWORD kFimAposJanela = 3000;

// Whether process `h` ends within `ms`; session messages are answered meanwhile.
bool fimEmBreve(HANDLE h, DWORD ms) {
  const ULONGLONG limite = GetTickCount64() + ms;
  for (;;) {
    const ULONGLONG agora = GetTickCount64();
    if (agora >= limite) return WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    const DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, static_cast<DWORD>(limite - agora), QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return true;
    atenderMensagens();
  }
}

void lerStatus(HANDLE h, FimDaEspera& fim) {
  fim.terminou = true;
  DWORD status;
  if (GetExitCodeProcess(h, &status)) fim.status = status;
}

}  // namespace

FimDaEspera aguardarNavegador(unsigned long processo, unsigned prazoJanela, unsigned revisao,
                              const std::function<void()>& aoMostrar, const std::function<bool()>& aCadaOlhada) {
  FimDaEspera fim;
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processo);
  if (!h) h = OpenProcess(SYNCHRONIZE, FALSE, processo);  // its status then stays unknown
  if (!h) {
    fim.acontecimento = Acontecimento::fimDoNavegador;
    fim.terminou = true;
    return fim;
  }
  // That process's windows shown, hidden and destroyed, minimised, and
  // cloaked by the shell.
  const HWINEVENTHOOK ganchos[] = {
      SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE, nullptr, eventoDeJanela, processo, 0,
                      WINEVENT_OUTOFCONTEXT),
      SetWinEventHook(EVENT_SYSTEM_MINIMIZESTART, EVENT_SYSTEM_MINIMIZESTART, nullptr, eventoDeJanela, processo, 0,
                      WINEVENT_OUTOFCONTEXT),
      SetWinEventHook(EVENT_OBJECT_CLOAKED, EVENT_OBJECT_CLOAKED, nullptr, eventoDeJanela, processo, 0,
                      WINEVENT_OUTOFCONTEXT),
  };
  fim.mostrouJanela = temJanelaVisivel(processo);
  if (fim.mostrouJanela) aoMostrar();
  const ULONGLONG limite = GetTickCount64() + prazoJanela;
  // Until the first window, a look each second: a window shown is not
  // always an event that reaches us, and its moment is recorded. Each look
  // is due by a deadline that no message moves.
  const auto intervalo = [&] { return fim.mostrouJanela ? revisao : std::min(revisao, 1000u); };
  ULONGLONG proxima = GetTickCount64() + intervalo();
  for (;;) {
    const HANDLE parada = eventoDeParada();
    const HANDLE objetos[] = {h, parada};
    ULONGLONG agora = GetTickCount64();
    const ULONGLONG ate = fim.mostrouJanela ? proxima : std::min(proxima, limite);
    const DWORD r = MsgWaitForMultipleObjects(parada ? 2 : 1, objetos, FALSE,
                                              static_cast<DWORD>(ate > agora ? ate - agora : 0), QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) {
      fim.acontecimento = Acontecimento::fimDoNavegador;
      lerStatus(h, fim);
      break;
    }
    if (r == WAIT_OBJECT_0 + 1 && parada) {
      fim.acontecimento = Acontecimento::parar;
      break;
    }
    if (atenderMensagens() == Sessao::terminada) {
      fim.acontecimento = Acontecimento::fimDaSessao;
      break;
    }
    agora = GetTickCount64();
    if (!janelasMudaram && agora < ate) continue;  // only a message
    janelasMudaram = false;
    if (temJanelaVisivel(processo)) {
      if (!fim.mostrouJanela) aoMostrar();
      fim.mostrouJanela = true;
    } else if (fim.mostrouJanela || agora >= limite) {  // closed, or never shown in time
      fim.acontecimento = Acontecimento::fimDoNavegador;
      // A browser whose last window closed is mostly on its way out: its
      // end is awaited a moment, so that the next start is not handed to
      // a browser that is closing, and its status is known.
      if (fim.mostrouJanela && fimEmBreve(h, kFimAposJanela)) lerStatus(h, fim);
      break;
    }
    if (aCadaOlhada && aCadaOlhada()) {
      fim.acontecimento = Acontecimento::olhar;
      break;
    }
    proxima = GetTickCount64() + intervalo();
  }
  for (const HWINEVENTHOOK g : ganchos)
    if (g) UnhookWinEvent(g);
  CloseHandle(h);
  return fim;
}
