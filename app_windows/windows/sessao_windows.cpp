// The watchman's session: it is the one of its edition here, hears of the
// session's end, and answers "parar".

#include "sistema_vigia.h"
#include "sistema_vigia_windows.h"

#include <sddl.h>

namespace {

// Per session (the Local namespace) and per edition.
std::wstring nomeDoObjeto(std::string_view modo, const wchar_t* fim) {
  return L"Local\\Vestrano-Vigia-" + largo(modo) + fim;
}

HANDLE mutexDoVigia = nullptr;
HANDLE eventoParar = nullptr;

Sessao sessao = Sessao::normal;
ULONGLONG perguntadaEm = 0;

LRESULT CALLBACK janelaDaSessao(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
  // Never in the way of the session's end: say yes at once.
  if (mensagem == WM_QUERYENDSESSION) {
    if (sessao == Sessao::normal) {
      sessao = Sessao::perguntada;
      perguntadaEm = GetTickCount64();
    }
    return TRUE;
  }
  if (mensagem == WM_ENDSESSION) {
    sessao = w ? Sessao::terminada : Sessao::normal;
    return 0;
  }
  return DefWindowProcW(janela, mensagem, w, l);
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

}  // namespace

Sessao atenderMensagens() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  // Windows always follows a question answered yes with its answer; a
  // kiosk gone for good should not rest on that.
  if (sessao == Sessao::perguntada && GetTickCount64() - perguntadaEm >= kPerguntaSemResposta)
    sessao = Sessao::normal;
  return sessao;
}

HANDLE eventoDeParada() { return eventoParar; }

PSID usuarioDoToken(char (&dados)[256]) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD lidos = 0;
  const bool ok = GetTokenInformation(token, TokenUser, dados, sizeof dados, &lidos);
  CloseHandle(token);
  return ok ? reinterpret_cast<TOKEN_USER*>(dados)->User.Sid : nullptr;
}

bool tornarVigiaUnico(std::string_view modo) {
  Seguranca seguranca;
  // Kept until the process ends or hands over: the name is taken meanwhile.
  mutexDoVigia = CreateMutexW(&seguranca, FALSE, nomeDoObjeto(modo, L"").c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_ACCESS_DENIED) {
    if (mutexDoVigia) CloseHandle(mutexDoVigia);
    mutexDoVigia = nullptr;
    return false;
  }
  eventoParar = CreateEventW(&seguranca, TRUE, FALSE, nomeDoObjeto(modo, L"-parar").c_str());

  static bool janelaFeita = false;
  if (janelaFeita) return true;
  janelaFeita = true;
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

void liberarVigia() {
  if (eventoParar) CloseHandle(eventoParar);
  if (mutexDoVigia) CloseHandle(mutexDoVigia);
  eventoParar = mutexDoVigia = nullptr;
}

bool mutexExiste(const wchar_t* nome) {
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, nome);
  if (!mutex) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but another's
  CloseHandle(mutex);
  return true;
}

bool vigiaAtivo(std::string_view modo) { return mutexExiste(nomeDoObjeto(modo, L"").c_str()); }

void pedirParada(std::string_view modo) {
  const HANDLE evento = OpenEventW(EVENT_MODIFY_STATE, FALSE, nomeDoObjeto(modo, L"-parar").c_str());
  if (!evento) return;
  SetEvent(evento);
  CloseHandle(evento);
}

Acontecimento pausa(unsigned milissegundos) {
  const ULONGLONG limite = GetTickCount64() + milissegundos;
  for (;;) {
    const Sessao agoraSessao = atenderMensagens();
    if (agoraSessao == Sessao::terminada) return Acontecimento::fimDaSessao;
    const ULONGLONG agora = GetTickCount64();
    if (agoraSessao == Sessao::normal && agora >= limite) return Acontecimento::tempo;
    // While asked: until the question's bound, then it is looked at again.
    const ULONGLONG ate = agoraSessao == Sessao::perguntada ? perguntadaEm + kPerguntaSemResposta : limite;
    const DWORD resta = static_cast<DWORD>(ate > agora ? ate - agora : 0);
    const DWORD r = MsgWaitForMultipleObjects(eventoParar ? 1 : 0, &eventoParar, FALSE, resta, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0 && eventoParar) return Acontecimento::parar;
  }
}
