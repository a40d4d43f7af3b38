// The kiosk's browser and its windows: found by its profile, looked at,
// closed, ended, brought back to the front.

#include "sistema_vigia.h"

#include "sistema_windows.h"

#include <dwmapi.h>

namespace {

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

// Who keeps the window off the screen, if anyone (DWMWA_CLOAKED: the
// shell, the app itself; 0: no one). dwmapi is loaded when asked, from the
// system folder: the watchman starts without it.
DWORD encoberta(HWND janela) {
  using Atributo = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
  static const auto ler = daDll<Atributo>(L"dwmapi.dll", "DwmGetWindowAttribute");
  DWORD cloaked = 0;
  return ler && SUCCEEDED(ler(janela, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) ? cloaked : 0;
}

// Whether the shell keeps the window off the screen (Task View, another
// virtual desktop). Only the shell's cloaking: a browser may cloak a window
// of its own.
bool oculta(HWND janela) { return encoberta(janela) & DWM_CLOAKED_SHELL; }

// Whether a person can see and use the window: Chromium's status bubble
// and tooltips are top-level windows of their own that no one can click,
// and a window it cloaks, or an empty one, is not on the screen. Only the
// others are the browser's windows that a customer could leave the kiosk by.
bool usavel(HWND janela) {
  RECT r;
  if (!GetWindowRect(janela, &r) || r.right <= r.left || r.bottom <= r.top) return false;
  if ((GetWindowLongW(janela, GWL_EXSTYLE) & WS_EX_TRANSPARENT) || (GetWindowLongW(janela, GWL_STYLE) & WS_DISABLED))
    return false;
  wchar_t classe[32];
  if (GetClassNameW(janela, classe, 32) > 0 && lstrcmpW(classe, L"tooltips_class32") == 0) return false;
  return !encoberta(janela);
}

// Whether process `h` ends within `ms`.
bool terminaEm(HANDLE h, DWORD ms) { return WaitForSingleObject(h, ms) == WAIT_OBJECT_0; }

}  // namespace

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

std::vector<JanelaDoNavegador> janelasDoNavegador(unsigned long processo) {
  std::vector<JanelaDoNavegador> r;
  // EnumWindows goes in Z order, the front first.
  for (const std::uintptr_t j : janelasVisiveis(processo)) {
    const HWND janela = reinterpret_cast<HWND>(j);
    if (!usavel(janela)) continue;
    const HWND dona = GetAncestor(janela, GA_ROOTOWNER);
    // Another process's window gives its caption without a message sent to it.
    wchar_t titulo[512];
    const int n = GetWindowTextW(janela, titulo, 512);
    r.push_back({j, dona && dona != janela ? reinterpret_cast<std::uintptr_t>(dona) : 0,
                 estreito(titulo, n > 0 ? static_cast<std::size_t>(n) : 0)});
  }
  return r;
}

bool temJanelaVisivel(unsigned long processo) { return !janelasVisiveis(processo).empty(); }

bool terminou(const Processo& processo) {
  const HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processo.id);
  if (!h) return true;
  // The same id may by now name another process, made later.
  const bool acabou = momentoDeCriacao(h) != processo.criacao || WaitForSingleObject(h, 0) != WAIT_TIMEOUT;
  CloseHandle(h);
  return acabou;
}

void fecharJanelas(const std::vector<std::uintptr_t>& janelas) {
  // Posted, never sent: a window that hangs cannot hold the caller.
  for (const std::uintptr_t j : janelas) PostMessageW(reinterpret_cast<HWND>(j), WM_CLOSE, 0, 0);
}

bool fecharQuiosque(unsigned long processo, unsigned ms) {
  const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, processo);
  if (!h) return true;
  fecharJanelas(janelasVisiveis(processo));
  const bool acabou = terminaEm(h, ms);
  CloseHandle(h);
  return acabou;
}

bool encerrarProcesso(unsigned long processo) {
  const HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processo);
  if (!h) return false;
  const bool acabou = TerminateProcess(h, 1) && terminaEm(h, kFechamento);
  CloseHandle(h);
  return acabou;
}

namespace {

Escondida comoEsta(HWND janela) {
  return IsIconic(janela) ? Escondida::minimizada : oculta(janela) ? Escondida::oculta : Escondida::nao;
}

}  // namespace

Escondida escondidaDe(unsigned long processo) {
  for (const std::uintptr_t j : janelasVisiveis(processo))
    if (const Escondida como = comoEsta(reinterpret_cast<HWND>(j)); como != Escondida::nao) return como;
  return Escondida::nao;
}

void trazerDeVolta(unsigned long processo) {
  for (const std::uintptr_t j : janelasVisiveis(processo)) {
    const HWND janela = reinterpret_cast<HWND>(j);
    if (comoEsta(janela) == Escondida::nao) continue;
    // Asynchronous: a browser that does not answer cannot hold the watchman.
    // Bringing a window forward also takes Windows to its virtual desktop.
    ShowWindowAsync(janela, IsIconic(janela) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(janela);
  }
}

Relogio relogioLocal() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME arquivo;
  Relogio r;
  r.minutos = local.wHour * 60 + local.wMinute;
  if (SystemTimeToFileTime(&local, &arquivo))
    r.dia = static_cast<long long>(((static_cast<unsigned long long>(arquivo.dwHighDateTime) << 32) |
                                    arquivo.dwLowDateTime) / 864000000000ULL);
  return r;
}

double segundosAgora() { return static_cast<double>(GetTickCount64()) / 1000.0; }

double ultimaEntrada() {
  LASTINPUTINFO info = {sizeof info, 0};
  if (!GetLastInputInfo(&info)) return 0;
  const ULONGLONG agora = GetTickCount64();  // after it: an input is never in the future
  // dwTime is the 32-bit tick count of that input.
  const DWORD haQuanto = static_cast<DWORD>(agora) - info.dwTime;
  return static_cast<double>(agora - haQuanto) / 1000.0;
}
