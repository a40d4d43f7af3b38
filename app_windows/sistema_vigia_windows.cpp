// The watchman's platform operations on Windows.

#include "sistema_vigia.h"
#include "sistema_windows.h"

namespace {

// Per session (the Local namespace) and per edition.
std::wstring nomeDoObjeto(std::string_view modo, const wchar_t* fim) {
  return L"Local\\Vestrano-Vigia-" + largo(modo) + fim;
}

HANDLE eventoParar = nullptr;
bool sessaoTerminando = false;

LRESULT CALLBACK janelaDaSessao(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
  // Never in the way of the session's end: say yes, and stop starting things.
  if (mensagem == WM_QUERYENDSESSION) {
    sessaoTerminando = true;
    return TRUE;
  }
  if (mensagem == WM_ENDSESSION) {
    if (w) sessaoTerminando = true;
    return 0;
  }
  return DefWindowProcW(janela, mensagem, w, l);
}

// Runs what the message queue holds (session messages, window events);
// whether the session is ending.
bool atenderMensagens() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return sessaoTerminando;
}

struct Lista {
  DWORD processo;
  std::vector<std::uintptr_t> janelas;
};

BOOL CALLBACK listarSeDoProcesso(HWND janela, LPARAM dados) {
  auto* lista = reinterpret_cast<Lista*>(dados);
  DWORD dono = 0;
  GetWindowThreadProcessId(janela, &dono);
  if (dono == lista->processo && IsWindowVisible(janela)) lista->janelas.push_back(reinterpret_cast<std::uintptr_t>(janela));
  return TRUE;
}

bool janelasMudaram = false;

void CALLBACK eventoDeJanela(HWINEVENTHOOK, DWORD, HWND, LONG objeto, LONG filho, DWORD, DWORD) {
  if (objeto == OBJID_WINDOW && filho == CHILDID_SELF) janelasMudaram = true;
}

}  // namespace

bool tornarVigiaUnico(std::string_view modo) {
  // Kept for the life of the process: the name is taken until it ends.
  CreateMutexW(nullptr, FALSE, nomeDoObjeto(modo, L"").c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_ACCESS_DENIED) return false;
  eventoParar = CreateEventW(nullptr, TRUE, FALSE, nomeDoObjeto(modo, L"-parar").c_str());

  // Told of the session's end before ordinary programs (0x280), so that
  // nothing is started while they close.
  SetProcessShutdownParameters(0x3FF, 0);
  // A hidden top-level window: message-only windows get no session messages.
  WNDCLASSW classe = {};
  classe.lpfnWndProc = janelaDaSessao;
  classe.hInstance = GetModuleHandleW(nullptr);
  classe.lpszClassName = L"Vestrano_Vigia";
  RegisterClassW(&classe);
  CreateWindowExW(0, classe.lpszClassName, L"Vestrano (vigia)", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                  classe.hInstance, nullptr);
  return true;
}

bool vigiaAtivo(std::string_view modo) {
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, nomeDoObjeto(modo, L"").c_str());
  if (!mutex) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but another's
  CloseHandle(mutex);
  return true;
}

void pedirParada(std::string_view modo) {
  const HANDLE evento = OpenEventW(EVENT_MODIFY_STATE, FALSE, nomeDoObjeto(modo, L"-parar").c_str());
  if (!evento) return;
  SetEvent(evento);
  CloseHandle(evento);
}

std::string caminhoAbsoluto(std::string_view caminho) {
  const std::wstring p = largo(caminho);
  std::wstring r(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(p.c_str(), static_cast<DWORD>(r.size()), r.data(), nullptr);
    if (n == 0) return std::string(caminho);
    if (n < r.size()) {
      r.resize(n);
      break;
    }
    r.resize(n);
  }
  // Chromium titles its window without a trailing separator.
  while (r.size() > 3 && r.back() == L'\\') r.pop_back();
  return estreito(r.data(), r.size());
}

unsigned long navegadorDoPerfil(std::string_view pasta) {
  const HWND janela = FindWindowExW(HWND_MESSAGE, nullptr, L"Chrome_MessageWindow", largo(pasta).c_str());
  DWORD processo = 0;
  if (janela) GetWindowThreadProcessId(janela, &processo);
  return processo;
}

std::vector<std::uintptr_t> janelasVisiveis(unsigned long processo) {
  Lista lista = {processo, {}};
  EnumWindows(listarSeDoProcesso, reinterpret_cast<LPARAM>(&lista));
  return lista.janelas;
}

bool temJanelaVisivel(unsigned long processo) { return !janelasVisiveis(processo).empty(); }

Acontecimento aguardarNavegador(unsigned long processo, unsigned prazoJanela) {
  const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, processo);
  if (!h) return Acontecimento::fimDoNavegador;
  // Shown, hidden and destroyed windows of that process only.
  const HWINEVENTHOOK gancho = SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE, nullptr, eventoDeJanela,
                                               processo, 0, WINEVENT_OUTOFCONTEXT);
  bool teveJanela = temJanelaVisivel(processo);
  const ULONGLONG limite = GetTickCount64() + prazoJanela;
  Acontecimento fim = Acontecimento::fimDoNavegador;
  for (;;) {
    const HANDLE objetos[] = {h, eventoParar};
    const ULONGLONG agora = GetTickCount64();
    const DWORD espera = teveJanela ? INFINITE : static_cast<DWORD>(limite > agora ? limite - agora : 0);
    const DWORD r = MsgWaitForMultipleObjects(eventoParar ? 2 : 1, objetos, FALSE, espera, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) break;
    if (r == WAIT_OBJECT_0 + 1) {
      fim = Acontecimento::parar;
      break;
    }
    if (atenderMensagens()) {
      fim = Acontecimento::fimDaSessao;
      break;
    }
    if (janelasMudaram || r == WAIT_TIMEOUT) {
      janelasMudaram = false;
      if (temJanelaVisivel(processo)) teveJanela = true;
      else if (teveJanela || r == WAIT_TIMEOUT) break;  // closed, or never shown in time
    }
  }
  if (gancho) UnhookWinEvent(gancho);
  CloseHandle(h);
  return fim;
}

Acontecimento pausa(unsigned milissegundos) {
  const ULONGLONG limite = GetTickCount64() + milissegundos;
  for (;;) {
    if (atenderMensagens()) return Acontecimento::fimDaSessao;
    const ULONGLONG agora = GetTickCount64();
    const DWORD resta = static_cast<DWORD>(agora < limite ? limite - agora : 0);
    const DWORD r = MsgWaitForMultipleObjects(eventoParar ? 1 : 0, &eventoParar, FALSE, resta, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0 && eventoParar) return Acontecimento::parar;
    if (r == WAIT_TIMEOUT) return atenderMensagens() ? Acontecimento::fimDaSessao : Acontecimento::tempo;
  }
}

double segundosAgora() { return static_cast<double>(GetTickCount64()) / 1000.0; }
