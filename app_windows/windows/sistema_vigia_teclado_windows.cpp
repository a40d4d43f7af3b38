// The keys held back while the kiosk is in front: a low-level keyboard hook
// on a thread of its own, which asks the table (teclas.h) and the
// foreground window and nothing else, so that it is never slow; and the
// accessibility shortcuts, off while the watchman guards a kiosk.

#include "sistema_vigia.h"
#include "sistema_vigia_windows.h"

#include <atomic>
#include <utility>

#include "teclas.h"

namespace {

// Our own input (the mask after Alt alone) carries this, and passes.
constexpr ULONG_PTR kNossa = 0x56535452;

std::atomic<DWORD> guardado{0};   // the kiosk's browser; 0: nothing held
std::atomic<bool> reposto{false};  // Windows had removed the hook
HANDLE linha = nullptr;
DWORD idDaLinha = 0;
Teclado teclado;  // the hook's thread's alone

bool quiosqueNaFrente() {
  const DWORD quiosque = guardado.load();
  if (!quiosque) return false;
  DWORD dono = 0;
  const HWND frente = GetForegroundWindow();
  if (frente) GetWindowThreadProcessId(frente, &dono);
  return dono == quiosque;
}

// Alt's release held; given again after a key between, so that no menu
// opens. Whether it was: if not, the release goes as it came, or Alt would
// stay down.
bool mascararAlt(const KBDLLHOOKSTRUCT& alt) {
  INPUT teclas[3] = {};
  for (INPUT& t : teclas) {
    t.type = INPUT_KEYBOARD;
    t.ki.dwExtraInfo = kNossa;
  }
  teclas[0].ki.wVk = teclas[1].ki.wVk = tecla::mascara;
  teclas[1].ki.dwFlags = KEYEVENTF_KEYUP;
  teclas[2].ki.wVk = static_cast<WORD>(alt.vkCode);
  teclas[2].ki.wScan = static_cast<WORD>(alt.scanCode);
  teclas[2].ki.dwFlags = KEYEVENTF_KEYUP | (alt.flags & LLKHF_EXTENDED ? KEYEVENTF_EXTENDEDKEY : 0);
  return SendInput(3, teclas, sizeof(INPUT)) == 3;
}

// The system's own view of a key that went through, as of the events
// before this one: it never waits.
bool baixaNoSistema(unsigned tecla) { return GetAsyncKeyState(static_cast<int>(tecla)) & 0x8000; }

// Whether the input goes to this thread's desktop, not to Windows' own
// (Ctrl+Alt+Del's screen, the lock), where the hook hears nothing.
bool noNossoDesktop() {
  const HDESK entrada = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  if (!entrada) return false;
  wchar_t dela[64] = {}, nosso[64] = {};
  DWORD n = 0;
  const bool igual = GetUserObjectInformationW(entrada, UOI_NAME, dela, sizeof dela - sizeof(wchar_t), &n) &&
                     GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, nosso,
                                               sizeof nosso - sizeof(wchar_t), &n) &&
                     lstrcmpiW(dela, nosso) == 0;
  CloseDesktop(entrada);
  return igual;
}

LRESULT CALLBACK aoTeclarNoGancho(int codigo, WPARAM mensagem, LPARAM dados) {
  if (codigo == HC_ACTION) {
    const auto& k = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(dados);
    if (k.dwExtraInfo != kNossa) {
      const bool pressionada = mensagem == WM_KEYDOWN || mensagem == WM_SYSKEYDOWN;
      if (pressionada) conferir(teclado, baixaNoSistema);
      switch (aoTeclar(teclado, k.vkCode, pressionada, quiosqueNaFrente())) {
        case Acao::reter:
          return 1;
        case Acao::mascararAlt:
          if (mascararAlt(k)) return 1;
          break;
        case Acao::passar:
          break;
      }
    }
  }
  return CallNextHookEx(nullptr, codigo, mensagem, dados);
}

HHOOK instalar() { return SetWindowsHookExW(WH_KEYBOARD_LL, aoTeclarNoGancho, GetModuleHandleW(nullptr), 0); }

DWORD WINAPI guardarNaLinha(void*) {
  // Windows waits on the hook for every key of the session: it is answered
  // first, even on a busy PC.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  // A hook of before (a hand-over called off) left what it last heard.
  esquecer(teclado);
  HHOOK gancho = instalar();
  SetTimer(nullptr, 0, kRevisaoDoTeclado, nullptr);
  bool fora = false;  // Windows' own desktop was seen at a tick
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    if (m.message != WM_TIMER) continue;
    // Back from it: the releases of the keys held back were its own.
    if (!noNossoDesktop()) fora = true;
    else if (std::exchange(fora, false)) esquecer(teclado);
    // Windows removes a hook that it found too slow, without a word: a new
    // one takes the old one's place at every tick, and the old one's handle,
    // if Windows had removed it, says so.
    const HHOOK novo = instalar();
    if (!novo) continue;
    if (gancho && !UnhookWindowsHookEx(gancho)) reposto = true;
    gancho = novo;
  }
  if (gancho) UnhookWindowsHookEx(gancho);
  return 0;
}

// The accessibility shortcuts: each one's settings as they were, and
// whether its shortcut was turned off here.
template <class Ajustes>
struct Atalho {
  UINT ler, gravar;
  DWORD bit;
  Ajustes antes{};
  bool desligado = false;
};
Atalho<STICKYKEYS> pegajosas{SPI_GETSTICKYKEYS, SPI_SETSTICKYKEYS, SKF_HOTKEYACTIVE};  // five Shifts
Atalho<FILTERKEYS> filtro{SPI_GETFILTERKEYS, SPI_SETFILTERKEYS, FKF_HOTKEYACTIVE};    // right Shift held
Atalho<TOGGLEKEYS> alternancia{SPI_GETTOGGLEKEYS, SPI_SETTOGGLEKEYS, TKF_HOTKEYACTIVE};  // Num Lock held
Atalho<MOUSEKEYS> mouse{SPI_GETMOUSEKEYS, SPI_SETMOUSEKEYS, MKF_HOTKEYACTIVE};  // left Alt+left Shift+Num Lock

template <class Fazer>
void cadaAtalho(Fazer fazer) {
  fazer(pegajosas);
  fazer(filtro);
  fazer(alternancia);
  fazer(mouse);
}

// For the session only: nothing saved to the user's profile (no
// SPIF_UPDATEINIFILE), so a watchman that falls leaves them to the next sign-in.
template <class Ajustes>
void desligar(Atalho<Ajustes>& a) {
  // Already off here: what was read then is what is put back.
  if (a.desligado) return;
  a.antes.cbSize = sizeof(Ajustes);
  if (!SystemParametersInfoW(a.ler, sizeof(Ajustes), &a.antes, 0) || !(a.antes.dwFlags & a.bit)) return;
  Ajustes sem = a.antes;
  sem.dwFlags &= ~a.bit;
  a.desligado = SystemParametersInfoW(a.gravar, sizeof(Ajustes), &sem, 0);
}

// Only the shortcut's bit is put back: whatever else a person changed
// meanwhile (in Settings) stays as they left it.
template <class Ajustes>
void religar(Atalho<Ajustes>& a) {
  if (!std::exchange(a.desligado, false)) return;
  Ajustes agora{};
  agora.cbSize = sizeof(Ajustes);
  if (!SystemParametersInfoW(a.ler, sizeof(Ajustes), &agora, 0)) return;
  agora.dwFlags |= a.bit;
  SystemParametersInfoW(a.gravar, sizeof(Ajustes), &agora, 0);
}

}  // namespace

void guardarTeclado(unsigned long processo) {
  guardado = processo;
  if (!processo) return;
  if (linha && WaitForSingleObject(linha, 0) == WAIT_OBJECT_0) {  // one that ended late
    CloseHandle(linha);
    linha = nullptr;
  }
  if (linha) return;
  linha = CreateThread(nullptr, 0, guardarNaLinha, nullptr, 0, &idDaLinha);
  cadaAtalho([](auto& a) { desligar(a); });
}

bool tecladoReposto() { return reposto.exchange(false); }

void soltarTeclado() {
  guardado = 0;
  if (linha) {
    // Its queue may not be made yet: asked again until it is, or it ended.
    const ULONGLONG ate = GetTickCount64() + kFechamento;
    while (!PostThreadMessageW(idDaLinha, WM_QUIT, 0, 0) && WaitForSingleObject(linha, kIntervaloDeProcura) == WAIT_TIMEOUT &&
           GetTickCount64() < ate) {
    }
    // A thread that did not end keeps its hook: it is not started twice.
    if (WaitForSingleObject(linha, kFechamento) == WAIT_OBJECT_0) {
      CloseHandle(linha);
      linha = nullptr;
    }
  }
  cadaAtalho([](auto& a) { religar(a); });
}
