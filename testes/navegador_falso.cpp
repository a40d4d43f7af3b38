// A stand-in for a Chromium-based browser on Windows, as the watchman meets
// one: Chrome and Edge keep a message-only window of class
// "Chrome_MessageWindow" titled with the absolute --user-data-dir, and a
// second start on that profile finds it, hands its command line over by
// WM_COPYDATA and ends. While it runs it holds the profile's "lockfile" as
// they do (shared for reading only, deleted on close).
//
// On start it writes the record that gravador writes (<name>-<pid>.bin in
// GRAVADOR_PASTA: its path, then its arguments). The first on a profile then
// shows one visible window and runs until it has none: WM_CLOSE destroys a
// window; with NAVEGADOR_FICA=1 it stays running without windows, as
// Chromium can in the background. A command line handed over is written as
// "repasse-<pid>-<n>.bin" (the same format, the path being the sender's
// line) and opens a new window. Its window covers the screen with
// "--kiosk" and is maximised with "--start-maximized", as the browser's are.
// With NAVEGADOR_SO_UMA_VEZ naming a file, only the first start makes that
// file and runs; later ones end at once with status 1, as a browser that an
// update broke. Its last window closed, it ends with status 0, as Chromium
// does.
//
// Every key press its windows receive is written to "teclas-<pid>.txt" in
// GRAVADOR_PASTA, one line each, its virtual-key code in hex; "menu" when
// the window's menu would open (Alt or F10 alone), which it then does not.
//
// Other ways of a real browser, each set by the environment:
//   NAVEGADOR_ATRASO=MS        its window shows MS ms after its message window;
//   NAVEGADOR_SEM_EVENTOS=1    it reports no destroyed window (a WinEvent missed);
//   NAVEGADOR_RELANCA=MS       the first start starts a copy of itself, detached,
//                              and ends (status 0) at once, as Chrome under an
//                              administrator's full token does; the copy makes
//                              its message window MS ms after it starts;
//   NAVEGADOR_JANELA_PEQUENA=1 its window is small even in a kiosk;
//   NAVEGADOR_SURDO=1          stuck: it keeps its profile's message window but
//                              shows no window, and a command line handed over
//                              is recorded and opens none either;
//   NAVEGADOR_FIM_LENTO=MS     its last window closed, it takes MS ms to end, as
//                              a browser saving its session does;
//   NAVEGADOR_FIM_APOS=MS      it ends by itself MS ms after its window shows,
//                              closing its windows as the close button does
//                              (status 0), or with NAVEGADOR_FIM_STATUS=N at
//                              once with status N, as a crash does; and it
//                              writes "momentos-<start>.txt" in GRAVADOR_PASTA:
//                              its process id, the moment it started and, once
//                              it ends, the moment it ended, in microseconds of
//                              the performance counter (one clock for every
//                              process), for the benchmark's restart gaps;
//   NAVEGADOR_FILHO=MS:STATUS  once its window shows, it starts a page process
//                              (itself, with "--type=renderer" as Chromium's
//                              are), which ends MS ms later with STATUS, and
//                              another that lasts as long as the browser;
//                              NAVEGADOR_FILHO_TIPO names another type for the
//                              first (a "gpu-process", which is no page), and
//                              with NAVEGADOR_FILHO_UMA_VEZ naming a file only
//                              the start that makes that file starts them;
//   NAVEGADOR_TITULO=TEXTO     its window's title ("Quiosque" without it);
//   NAVEGADOR_TROCA=MS         an update waiting beside it ("new_" before its
//                              file's name) is swapped in as it ends, as Chrome
//                              and Edge do: its own file is moved away before
//                              it ends, and the new one takes its place MS ms
//                              later;
//   NAVEGADOR_OUTRA_JANELA=MS[,MS...]  MS ms after its first window shows, it
//                              opens another top-level window of its own, not
//                              owned, "Nova janela – Navegador" (Ctrl+N's, an
//                              incognito one, the task manager), one for each MS;
//   NAVEGADOR_JANELA_DONA=MS   MS ms after its first window shows, it opens a
//                              window owned by that one, "Janela da página" (a
//                              page's dialog);
//   NAVEGADOR_BOLHA=MS         MS ms after its first window shows, it opens an
//                              unowned window that no click reaches ("bolha"),
//                              as Chromium's status bubble is. Each of these windows writes, in
//                              "janelas-<pid>.txt" in GRAVADOR_PASTA, a line as it
//                              opens and as it goes ("outra1 aberta <us>", "outra1
//                              fechada <us>", "dona …"), on the performance
//                              counter's clock.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <map>
#include <string>

#include "registro_windows.h"

namespace {

std::wstring pasta, perfil;
int repasses = 0;
bool quiosque = false, maximizada = false;
HINSTANCE instancia;
long long inicioMicros = 0, fimMicros = 0;

long long agoraMicros() {
  LARGE_INTEGER frequencia, contador;
  QueryPerformanceFrequency(&frequencia);
  QueryPerformanceCounter(&contador);
  return contador.QuadPart / frequencia.QuadPart * 1000000 +
         contador.QuadPart % frequencia.QuadPart * 1000000 / frequencia.QuadPart;
}

void escreverMomentos() {
  if (pasta.empty()) return;
  std::wstring linha = std::to_wstring(GetCurrentProcessId()) + L" " + std::to_wstring(inicioMicros);
  if (fimMicros) linha += L" " + std::to_wstring(fimMicros);
  escrever(pasta + L"\\momentos-" + std::to_wstring(inicioMicros) + L".txt", linha + L"\n");
}

// The windows beside its first, by name, and their lines.
HWND primeira = nullptr;
int outras = 0;
std::map<HWND, std::wstring> nomes;

// One line appended to the record "<registro>-<pid>.txt" in GRAVADOR_PASTA (ASCII).
void anotar(const wchar_t* registro, const std::wstring& linha) {
  if (pasta.empty()) return;
  const std::wstring arquivo =
      pasta + L"\\" + registro + L"-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  const HANDLE h = CreateFileW(arquivo.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const std::string bytes(linha.begin(), linha.end());
  DWORD escritos;
  WriteFile(h, (bytes + "\n").data(), static_cast<DWORD>(bytes.size() + 1), &escritos, nullptr);
  CloseHandle(h);
}

void anotarJanela(const std::wstring& nome, const wchar_t* como) {
  anotar(L"janelas", nome + L" " + como + L" " + std::to_wstring(agoraMicros()));
}

void abrirAoLado(const std::wstring& nome, const wchar_t* titulo, HWND dona, DWORD estilo, DWORD estendido = 0) {
  const HWND j = CreateWindowExW(estendido, L"NavegadorFalso", titulo, estilo, 60, 60, 320, 200, dona, nullptr,
                                 instancia, nullptr);
  if (!j) return;
  nomes[j] = nome;
  ShowWindow(j, SW_SHOWNOACTIVATE);
  anotarJanela(nome, L"aberta");
}

// The windows beside its first that the environment asks for, each at its time.
void agendarJanelasAoLado() {
  const std::wstring outra = ambiente(L"NAVEGADOR_OUTRA_JANELA"), dona = ambiente(L"NAVEGADOR_JANELA_DONA");
  for (const wchar_t* c = outra.c_str(); *c;) {
    wchar_t* fim = nullptr;
    SetTimer(nullptr, 0, std::wcstoul(c, &fim, 10), [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      abrirAoLado(L"outra" + std::to_wstring(++outras), L"Nova janela \u2013 Navegador", nullptr,
                  WS_OVERLAPPEDWINDOW);
    });
    c = *fim == L',' ? fim + 1 : fim;
  }
  if (!dona.empty())
    SetTimer(nullptr, 0, std::wcstoul(dona.c_str(), nullptr, 10), [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      abrirAoLado(L"dona", L"Janela da p\u00e1gina", primeira, WS_POPUP | WS_CAPTION);
    });
  const std::wstring bolha = ambiente(L"NAVEGADOR_BOLHA");
  if (!bolha.empty())
    SetTimer(nullptr, 0, std::wcstoul(bolha.c_str(), nullptr, 10), [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      // As Chromium's status bubble: a window of its own, owned by none, that no click reaches.
      abrirAoLado(L"bolha", L"", nullptr, WS_POPUP, WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    });
}

int visiveis() {
  int n = 0;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND j, LPARAM c) {
    if (IsWindowVisible(j)) ++*reinterpret_cast<int*>(c);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&n));
  return n;
}

void anotarTecla(const std::wstring& linha) { anotar(L"teclas", linha); }

std::wstring titulo() {
  const std::wstring t = ambiente(L"NAVEGADOR_TITULO");
  return t.empty() ? L"Quiosque" : t;
}

void abrirJanela() {
  const bool pequena = ambiente(L"NAVEGADOR_JANELA_PEQUENA") == L"1";
  const HWND j = quiosque && !pequena ? CreateWindowExW(0, L"NavegadorFalso", titulo().c_str(), WS_POPUP, 0, 0,
                                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                            nullptr, instancia, nullptr)
                          : CreateWindowExW(0, L"NavegadorFalso", titulo().c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                            nullptr, nullptr, instancia, nullptr);
  ShowWindow(j, maximizada && !pequena ? SW_SHOWMAXIMIZED : SW_SHOW);
  if (!primeira) primeira = j;
}

LRESULT CALLBACK janelaVisivel(HWND j, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
    wchar_t codigo[8];
    wsprintfW(codigo, L"%02X", static_cast<unsigned>(w));
    anotarTecla(codigo);
  }
  if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_KEYMENU) {
    anotarTecla(L"menu");
    return 0;
  }
  if (m == WM_CLOSE) {
    DestroyWindow(j);
    return 0;
  }
  if (m == WM_DESTROY) {
    if (const auto nome = nomes.find(j); nome != nomes.end()) anotarJanela(nome->second, L"fechada");
    // Windows' user32 reports every destroyed window to WinEvent hooks;
    // Wine 8's does not, so the stand-in reports its own.
    if (ambiente(L"NAVEGADOR_SEM_EVENTOS") != L"1") NotifyWinEvent(EVENT_OBJECT_DESTROY, j, OBJID_WINDOW, CHILDID_SELF);
    if (visiveis() == 0 && ambiente(L"NAVEGADOR_FICA") != L"1") {
      const std::wstring lento = ambiente(L"NAVEGADOR_FIM_LENTO");
      if (lento.empty()) PostQuitMessage(0);
      else SetTimer(nullptr, 0, std::wcstoul(lento.c_str(), nullptr, 10), [](HWND, UINT, UINT_PTR, DWORD) {
        PostQuitMessage(0);
      });
    }
    return 0;
  }
  return DefWindowProcW(j, m, w, l);
}

LRESULT CALLBACK janelaDeMensagens(HWND j, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COPYDATA) {
    const auto* dados = reinterpret_cast<const COPYDATASTRUCT*>(l);
    std::wstring linha(static_cast<const wchar_t*>(dados->lpData), dados->cbData / sizeof(wchar_t));
    escrever(pasta + L"\\repasse-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++repasses) + L".bin",
             linha + L'\0');
    if (ambiente(L"NAVEGADOR_SURDO") != L"1") abrirJanela();
    return TRUE;
  }
  if (m == WM_TIMER) {
    KillTimer(j, w);
    // The record before the end itself, whichever the end: what a watchman
    // sees comes after it.
    fimMicros = agoraMicros();
    escreverMomentos();
    const std::wstring status = ambiente(L"NAVEGADOR_FIM_STATUS");
    if (!status.empty()) ExitProcess(std::wcstoul(status.c_str(), nullptr, 10));
    std::vector<HWND> janelas;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND v, LPARAM c) {
      if (IsWindowVisible(v)) reinterpret_cast<std::vector<HWND>*>(c)->push_back(v);
      return TRUE;
    }, reinterpret_cast<LPARAM>(&janelas));
    for (const HWND v : janelas) SendMessageW(v, WM_CLOSE, 0, 0);
    return 0;
  }
  return DefWindowProcW(j, m, w, l);
}

// Starts a child process of its own file, as Chromium starts its page
// processes: "--type=TIPO", and what it is to do.
void iniciarFilho(const std::wstring& tipo, const std::wstring& fim, const std::wstring& programa = programaProprio()) {
  std::wstring linha = L"\"" + programa + L"\" --type=" + tipo + L" --pai=" +
                       std::to_wstring(GetCurrentProcessId()) + (fim.empty() ? L"" : L" --fim=" + fim);
  STARTUPINFOW inicio = {};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION filho;
  if (!CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio, &filho))
    return;
  CloseHandle(filho.hThread);
  CloseHandle(filho.hProcess);
}

void iniciarFilhos() {
  const std::wstring filho = ambiente(L"NAVEGADOR_FILHO");
  if (filho.empty()) return;
  const std::wstring umaVez = ambiente(L"NAVEGADOR_FILHO_UMA_VEZ");
  if (!umaVez.empty()) {
    const HANDLE marca = CreateFileW(umaVez.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (marca == INVALID_HANDLE_VALUE) return;
    CloseHandle(marca);
  }
  const std::wstring tipo = ambiente(L"NAVEGADOR_FILHO_TIPO");
  iniciarFilho(L"renderer", L"");
  iniciarFilho(tipo.empty() ? L"renderer" : tipo, filho);
}

constexpr wchar_t kAntigo[] = L".antigo";

std::wstring atualizacaoDe(const std::wstring& programa) {
  const std::size_t barra = programa.find_last_of(L'\\');
  return programa.substr(0, barra + 1) + L"new_" + programa.substr(barra + 1);
}

// A child: ends after its time with its status, or with its browser; or,
// for a swap, swaps the update in once its browser ended.
int comoFilho(const std::vector<std::wstring>& argumentos) {
  unsigned long pai = 0, ms = INFINITE, status = 0;
  const bool troca = std::find(argumentos.begin(), argumentos.end(), L"--type=troca") != argumentos.end();
  for (const std::wstring& a : argumentos) {
    if (a.rfind(L"--pai=", 0) == 0) pai = std::wcstoul(a.c_str() + 6, nullptr, 10);
    if (a.rfind(L"--fim=", 0) == 0) {
      wchar_t* resto = nullptr;
      ms = std::wcstoul(a.c_str() + 6, &resto, 10);
      if (*resto == L':') status = std::wcstoul(resto + 1, nullptr, 0);
    }
  }
  const HANDLE navegador = OpenProcess(SYNCHRONIZE, FALSE, pai);
  if (troca) {
    // Started from the file moved away: the browser's own path is without the suffix.
    std::wstring navegadorArquivo = programaProprio();
    navegadorArquivo.resize(navegadorArquivo.size() - (sizeof kAntigo / sizeof *kAntigo - 1));
    if (navegador) WaitForSingleObject(navegador, INFINITE);
    Sleep(ms);  // the swap's own length, during which there is no browser
    MoveFileExW(atualizacaoDe(navegadorArquivo).c_str(), navegadorArquivo.c_str(), MOVEFILE_REPLACE_EXISTING);
    return 0;
  }
  if (navegador) WaitForSingleObject(navegador, ms);
  else Sleep(ms == INFINITE ? 0 : ms);
  ExitProcess(status);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int) {
  for (const std::wstring& a : argumentosProprios())
    if (a.rfind(L"--type=", 0) == 0) return comoFilho(argumentosProprios());
  const std::wstring fimApos = ambiente(L"NAVEGADOR_FIM_APOS");
  if (!fimApos.empty()) inicioMicros = agoraMicros();
  instancia = inst;
  pasta = ambiente(L"GRAVADOR_PASTA");
  const std::vector<std::wstring> argumentos = argumentosProprios();
  for (const std::wstring& a : argumentos) {
    if (a.rfind(L"--user-data-dir=", 0) == 0) {
      // Chromium makes the profile path absolute before it titles its window.
      wchar_t absoluto[MAX_PATH];
      const DWORD t = GetFullPathNameW(a.substr(16).c_str(), MAX_PATH, absoluto, nullptr);
      perfil = t > 0 && t < MAX_PATH ? std::wstring(absoluto, t) : a.substr(16);
    }
    quiosque = quiosque || a == L"--kiosk";
    maximizada = maximizada || a == L"--start-maximized";
  }
  if (!pasta.empty()) escrever(arquivoDoRegistro(pasta), registroDoInicio(argumentos));
  if (inicioMicros) escreverMomentos();
  const std::wstring umaVez = ambiente(L"NAVEGADOR_SO_UMA_VEZ");
  if (!umaVez.empty()) {
    const HANDLE marca = CreateFileW(umaVez.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (marca == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(marca);
  }

  const std::wstring relanca = ambiente(L"NAVEGADOR_RELANCA");
  if (!relanca.empty()) {
    SetEnvironmentVariableW(L"NAVEGADOR_RELANCA", nullptr);
    SetEnvironmentVariableW(L"NAVEGADOR_ANTES", relanca.c_str());
    std::wstring linha = GetCommandLineW();
    STARTUPINFOW inicio = {};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION copia;
    if (!CreateProcessW(programaProprio().c_str(), linha.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                        nullptr, nullptr, &inicio, &copia))
      return 1;
    CloseHandle(copia.hThread);
    CloseHandle(copia.hProcess);
    return 0;
  }

  const std::wstring antes = ambiente(L"NAVEGADOR_ANTES");
  if (!antes.empty()) Sleep(std::wcstoul(antes.c_str(), nullptr, 10));

  // A second start on the profile: hand the command line to the first.
  const HWND primeiro = FindWindowExW(HWND_MESSAGE, nullptr, L"Chrome_MessageWindow", perfil.c_str());
  if (primeiro) {
    std::wstring linha = GetCommandLineW();
    COPYDATASTRUCT dados = {0, static_cast<DWORD>(linha.size() * sizeof(wchar_t)), linha.data()};
    SendMessageW(primeiro, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&dados));
    return 0;
  }

  // The profile's lock, taken as Chromium takes it: write access shared for
  // reading only, gone with the process.
  const HANDLE trava = CreateFileW((perfil + L"\\lockfile").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  (void)trava;

  WNDCLASSW classe = {};
  classe.hInstance = inst;
  classe.lpfnWndProc = janelaDeMensagens;
  classe.lpszClassName = L"Chrome_MessageWindow";
  RegisterClassW(&classe);
  const HWND mensagens =
      CreateWindowExW(0, classe.lpszClassName, perfil.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
  classe.lpfnWndProc = janelaVisivel;
  classe.lpszClassName = L"NavegadorFalso";
  RegisterClassW(&classe);
  const std::wstring atraso = ambiente(L"NAVEGADOR_ATRASO");
  if (!atraso.empty()) Sleep(std::wcstoul(atraso.c_str(), nullptr, 10));
  if (ambiente(L"NAVEGADOR_SURDO") != L"1") abrirJanela();
  agendarJanelasAoLado();
  iniciarFilhos();
  if (inicioMicros) SetTimer(mensagens, 1, std::wcstoul(fimApos.c_str(), nullptr, 10), nullptr);

  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  const std::wstring troca = ambiente(L"NAVEGADOR_TROCA"), proprio = programaProprio();
  if (!troca.empty() && GetFileAttributesW(atualizacaoDe(proprio).c_str()) != INVALID_FILE_ATTRIBUTES &&
      MoveFileExW(proprio.c_str(), (proprio + kAntigo).c_str(), MOVEFILE_REPLACE_EXISTING))
    iniciarFilho(L"troca", troca, proprio + kAntigo);
  return 0;
}
