// The watchman's platform operations on Windows.

#include "sistema_vigia.h"

#include "linha_comando.h"
#include "sistema_windows.h"

#include <sddl.h>

#include <algorithm>

namespace {

// Per session (the Local namespace) and per edition.
std::wstring nomeDoObjeto(std::string_view modo, const wchar_t* fim) {
  return L"Local\\Vestrano-Vigia-" + largo(modo) + fim;
}

HANDLE eventoParar = nullptr;

// A logoff, a shutdown or Restart Manager (an installer replacing our file)
// first asks; the answer comes with WM_ENDSESSION: TRUE, it ends; FALSE, it
// was called off and the watchman goes on guarding.
enum class Sessao { normal, perguntada, terminada };
Sessao sessao = Sessao::normal;

LRESULT CALLBACK janelaDaSessao(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
  // Never in the way of the session's end: say yes at once.
  if (mensagem == WM_QUERYENDSESSION) {
    if (sessao == Sessao::normal) sessao = Sessao::perguntada;
    return TRUE;
  }
  if (mensagem == WM_ENDSESSION) {
    sessao = w ? Sessao::terminada : Sessao::normal;
    return 0;
  }
  return DefWindowProcW(janela, mensagem, w, l);
}

// Runs what the message queue holds (session messages, window events); the
// session's state after them.
Sessao atenderMensagens() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return sessao;
}

// The user this process runs as, from its token (`dados` holds it); null
// when it cannot be had.
PSID usuarioDoToken(char (&dados)[256]) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD lidos = 0;
  const bool ok = GetTokenInformation(token, TokenUser, dados, sizeof dados, &lidos);
  CloseHandle(token);
  return ok ? reinterpret_cast<TOKEN_USER*>(dados)->User.Sid : nullptr;
}

// For the named objects: full access for this user, SYSTEM and the
// administrators, and a medium integrity label. An elevated token would
// otherwise give them a DACL without the user and a high label, and the
// same user's unelevated "parar" could not signal them.
struct Seguranca {
  PSECURITY_DESCRIPTOR descritor = nullptr;
  SECURITY_ATTRIBUTES atributos = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  Seguranca() {
    alignas(TOKEN_USER) char dados[256];
    const PSID usuario = usuarioDoToken(dados);
    wchar_t* sid = nullptr;
    if (!usuario || !ConvertSidToStringSidW(usuario, &sid)) return;
    const std::wstring sddl = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;" + std::wstring(sid) + L")S:(ML;;NW;;;ME)";
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descritor, nullptr))
      atributos.lpSecurityDescriptor = descritor;
    LocalFree(sid);
  }
  ~Seguranca() { LocalFree(descritor); }
  // The system's default when the descriptor could not be made.
  SECURITY_ATTRIBUTES* operator&() { return descritor ? &atributos : nullptr; }
};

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
  Seguranca seguranca;
  // Kept for the life of the process: the name is taken until it ends.
  CreateMutexW(&seguranca, FALSE, nomeDoObjeto(modo, L"").c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_ACCESS_DENIED) return false;
  eventoParar = CreateEventW(&seguranca, TRUE, FALSE, nomeDoObjeto(modo, L"-parar").c_str());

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

void pedirReinicio(const std::vector<std::string>& argumentos) {
  std::string linha;
  for (const std::string& a : argumentos) linha += (linha.empty() ? "" : " ") + citarArgumento(a);
  // Restart Manager restarts it after an installer closed it, and Windows
  // Error Reporting may after a crash of its own (only after a minute's run,
  // which keeps a crash at start from looping). Not at the next sign-in
  // after a restart of Windows: there the Startup shortcut decides.
  RegisterApplicationRestart(largo(linha).c_str(), RESTART_NO_REBOOT);
}

namespace {

// A text value of the package's key, in the 64-bit view whatever the process.
bool lerDaMaquina(const wchar_t* nome, std::string& valor) {
  wchar_t dados[2048];
  DWORD tamanho = sizeof dados;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Vestrano\\Autoatendimento", nome,
                   RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, dados, &tamanho) != ERROR_SUCCESS)
    return false;
  valor = estreito(dados, wcsnlen(dados, tamanho / sizeof(wchar_t)));
  return true;
}

}  // namespace

bool argumentosInstalados(std::string_view modo, std::string& argumentos) {
  std::string edicao;
  return lerDaMaquina(L"Edicao", edicao) && edicao == modo && lerDaMaquina(L"Argumentos", argumentos);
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

bool terminou(const Processo& processo) {
  const HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processo.id);
  if (!h) return true;
  // The same id may by now name another process, made later.
  const bool acabou = momentoDeCriacao(h) != processo.criacao || WaitForSingleObject(h, 0) != WAIT_TIMEOUT;
  CloseHandle(h);
  return acabou;
}

namespace {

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

}  // namespace

FimDaEspera aguardarNavegador(unsigned long processo, unsigned prazoJanela, unsigned revisao,
                              const std::function<void()>& aoMostrar) {
  FimDaEspera fim;
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processo);
  if (!h) h = OpenProcess(SYNCHRONIZE, FALSE, processo);  // its status then stays unknown
  if (!h) {
    fim.acontecimento = Acontecimento::fimDoNavegador;
    fim.terminou = true;
    return fim;
  }
  // Shown, hidden and destroyed windows of that process only.
  const HWINEVENTHOOK gancho = SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE, nullptr, eventoDeJanela,
                                               processo, 0, WINEVENT_OUTOFCONTEXT);
  fim.mostrouJanela = temJanelaVisivel(processo);
  if (fim.mostrouJanela) aoMostrar();
  const ULONGLONG limite = GetTickCount64() + prazoJanela;
  for (;;) {
    const HANDLE objetos[] = {h, eventoParar};
    const ULONGLONG agora = GetTickCount64();
    // Until the first window, a look each second: a window shown is not
    // always an event that reaches us, and its moment is recorded.
    const ULONGLONG resta =
        fim.mostrouJanela ? revisao : std::min<ULONGLONG>({revisao, 1000, limite > agora ? limite - agora : 0});
    const DWORD r = MsgWaitForMultipleObjects(eventoParar ? 2 : 1, objetos, FALSE, static_cast<DWORD>(resta), QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) {
      fim.acontecimento = Acontecimento::fimDoNavegador;
      fim.terminou = true;
      DWORD status;
      if (GetExitCodeProcess(h, &status)) fim.status = status;
      break;
    }
    if (r == WAIT_OBJECT_0 + 1) {
      fim.acontecimento = Acontecimento::parar;
      break;
    }
    if (atenderMensagens() == Sessao::terminada) {
      fim.acontecimento = Acontecimento::fimDaSessao;
      break;
    }
    if (janelasMudaram || r == WAIT_TIMEOUT) {
      janelasMudaram = false;
      if (temJanelaVisivel(processo)) {
        if (!fim.mostrouJanela) aoMostrar();
        fim.mostrouJanela = true;
      } else if (fim.mostrouJanela || GetTickCount64() >= limite) {  // closed, or never shown in time
        fim.acontecimento = Acontecimento::fimDoNavegador;
        // A browser whose last window closed is mostly on its way out: its
        // end is awaited a moment, so that the next start is not handed to
        // a browser that is closing, and its status is known.
        if (fim.mostrouJanela && fimEmBreve(h, kFimAposJanela)) {
          fim.terminou = true;
          DWORD status;
          if (GetExitCodeProcess(h, &status)) fim.status = status;
        }
        break;
      }
    }
  }
  if (gancho) UnhookWinEvent(gancho);
  CloseHandle(h);
  return fim;
}

Acontecimento pausa(unsigned milissegundos) {
  const ULONGLONG limite = GetTickCount64() + milissegundos;
  for (;;) {
    const Sessao agoraSessao = atenderMensagens();
    if (agoraSessao == Sessao::terminada) return Acontecimento::fimDaSessao;
    const ULONGLONG agora = GetTickCount64();
    if (agoraSessao == Sessao::normal && agora >= limite) return Acontecimento::tempo;
    const DWORD resta = agoraSessao == Sessao::perguntada ? INFINITE : static_cast<DWORD>(limite - agora);
    const DWORD r = MsgWaitForMultipleObjects(eventoParar ? 1 : 0, &eventoParar, FALSE, resta, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0 && eventoParar) return Acontecimento::parar;
  }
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

void registrarEvento(const Evento& evento) {
  // Opened once: the source stays registered for the life of the process.
  static const HANDLE fonte = RegisterEventSourceW(nullptr, L"Vestrano Autoatendimento");
  if (!fonte) return;
  std::vector<std::wstring> largos;
  for (const std::string& t : evento.textos) largos.push_back(largo(t));
  std::vector<LPCWSTR> textos;
  for (const std::wstring& t : largos) textos.push_back(t.c_str());
  const WORD tipo = evento.tipo == TipoEvento::erro    ? EVENTLOG_ERROR_TYPE
                    : evento.tipo == TipoEvento::aviso ? EVENTLOG_WARNING_TYPE
                                                       : EVENTLOG_INFORMATION_TYPE;
  ReportEventW(fonte, tipo, 0, evento.id, nullptr, static_cast<WORD>(textos.size()), 0,
               textos.empty() ? nullptr : textos.data(), nullptr);
}

std::string usuarioAtual() {
  alignas(TOKEN_USER) char dados[256];
  const PSID usuario = usuarioDoToken(dados);
  wchar_t nome[256], dominio[256];
  DWORD tamanhoNome = 256, tamanhoDominio = 256;
  SID_NAME_USE uso;
  if (!usuario || !LookupAccountSidW(nullptr, usuario, nome, &tamanhoNome, dominio, &tamanhoDominio, &uso))
    return std::string();
  return estreito(dominio, tamanhoDominio) + "\\" + estreito(nome, tamanhoNome);
}
