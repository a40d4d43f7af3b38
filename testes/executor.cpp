// The end-to-end tests' hand on the Windows side. Wine fills "ProgramFiles",
// "ProgramFiles(x86)" and "LOCALAPPDATA" from its own profile whatever the
// Unix environment says, so the environment is set here, in the block given
// to CreateProcessW.
//
//   executor [--cwd PASTA] [--set NOME=VALOR]... [--unset NOME]... -- PROGRAMA [ARGUMENTOS...]
//     starts PROGRAMA, waits at most 60 s, and ends with its exit status
//     (124 when it had to be stopped).
//   executor --caixa TITULO
//     prints, in UTF-8, the text of the message box with that title (exit 1
//     when there is none).
//   executor --linha LINHA
//     runs the command line LINHA exactly as written (msiexec reads its
//     properties by rules of its own), waits, and ends with its status.
//   executor --pastas
//     prints, in UTF-8, a line each: the all-users Start-menu programs and
//     Startup folders, then the user's own two.
//   executor --fundo [as above] -- PROGRAMA [ARGUMENTOS...]
//     starts PROGRAMA and does not wait: prints its process id.
//   executor --fechar-janelas PID
//     sends WM_CLOSE to every visible top-level window of process PID.
//   executor --vivo PID
//     ends with 0 while process PID runs, 1 once it has ended.
//   executor --encerrar PID NOME
//     ends process PID at once, only if its program's file name is NOME
//     (Wine reuses process ids: an id recorded earlier may now be another's);
//     0 when it was ended, 1 when no such process runs.
//   executor --encerrar-em PASTA
//     ends at once every process whose program is in folder PASTA or below
//     it (a test's scene: its watchmen of either edition, stand-in
//     successors and browsers); 0 when it ended some, 1 when none ran.
//   executor --vigiado PID
//     ends with 0 while another process holds a handle to process PID, as
//     the watchman does once it has found the browser and waits for its end;
//     1 otherwise.
//   executor --vigia MODO
//     ends with 0 while a watchman of that edition runs in this session, 1 when none does.
//   executor --sessao CLASSE ETAPA...
//     sends to each top-level window of that class, in order, what Windows
//     sends as a session ends: "pergunta" (WM_QUERYENDSESSION of a logoff),
//     "pergunta-app" (the same from Restart Manager, ENDSESSION_CLOSEAPP:
//     an installer replacing a file in use), "fim" (WM_ENDSESSION, TRUE)
//     and "cancelada" (WM_ENDSESSION, FALSE: the end was called off).
//   executor --mensagem ARQUIVO IDIOMA ID [TEXTO...]
//     prints, in UTF-8, the text ID of ARQUIVO's message table in language
//     IDIOMA (hexadecimal, 0 for neutral) with these texts for %1, %2...,
//     as the Event Log renders an event; exit 1 when it has none.
//   executor --usuario
//     prints this process's user, as a SID string.
//   executor --seguranca NOME
//     prints the security descriptor (DACL and integrity label, SDDL) of
//     the named event NOME.
//   executor --produtos UPGRADECODE
//     prints, in UTF-8, a line "code<TAB>name<TAB>version" for each installed
//     product with that UpgradeCode, as Windows Installer lists them.
//   executor --mutex NOME ARQUIVO
//     takes the named mutex NOME (Windows Installer holds "Global\_MSIExecute"
//     while it runs), prints "1" once it holds it, and keeps it until the
//     file ARQUIVO exists (or it is ended).
//   executor --segurar CAMINHO ARQUIVO
//     opens the existing file CAMINHO sharing nothing (no other process can
//     read, write or replace it), prints "1" once it holds it, and keeps it
//     until the file ARQUIVO exists (or it is ended).
//   executor --postar CLASSE MS
//     posts a harmless message (WM_NULL) to each top-level window of that
//     class every MS ms, until it is ended: a thread woken that often.
//   executor --minimizar PID
//     minimises every visible top-level window of process PID, as Win+M does.
//   executor --minimizada PID
//     ends with 0 while a visible top-level window of process PID is
//     minimised, 1 when none is, 2 when it has none.
//   executor --processos CAMINHO
//     prints the id of each running process started from the file CAMINHO,
//     a line each.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <aclapi.h>
#include <msi.h>
#include <sddl.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ambiente_windows.h"
#include "linha_comando.h"
#include "texto.h"

namespace {

std::string utf8(const std::wstring& w) { return paraUtf8(std::u16string(w.begin(), w.end())); }
std::wstring largo(const std::string& s) {
  const std::u16string u = paraUtf16(s);
  return std::wstring(u.begin(), u.end());
}

// Waits at most 60 s: the status, or 124 when the program had to be stopped.
int esperar(const PROCESS_INFORMATION& processo) {
  DWORD status = 124;
  if (WaitForSingleObject(processo.hProcess, 60000) == WAIT_OBJECT_0)
    GetExitCodeProcess(processo.hProcess, &status);
  else
    TerminateProcess(processo.hProcess, 124);
  CloseHandle(processo.hThread);
  CloseHandle(processo.hProcess);
  return static_cast<int>(status);
}

int rodarLinha(std::wstring linha) {
  STARTUPINFOW inicio = {};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION processo;
  if (!CreateProcessW(nullptr, linha.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio, &processo)) {
    std::fprintf(stderr, "CreateProcessW: erro %lu\n", GetLastError());
    return 3;
  }
  return esperar(processo);
}

std::wstring informacao(const wchar_t* produto, const wchar_t* nome) {
  wchar_t valor[512] = {};
  DWORD tamanho = 512;
  return MsiGetProductInfoW(produto, nome, valor, &tamanho) == ERROR_SUCCESS ? valor : L"";
}

int listarProdutos(const std::wstring& codigo) {
  wchar_t produto[39];
  for (DWORD i = 0; MsiEnumRelatedProductsW(codigo.c_str(), 0, i, produto) == ERROR_SUCCESS; ++i) {
    const std::wstring linha = std::wstring(produto) + L"\t" + informacao(produto, L"ProductName") +
                               L"\t" + informacao(produto, L"VersionString") + L"\n";
    std::fputs(utf8(linha).c_str(), stdout);
  }
  return 0;
}

int listarPastas() {
  for (const int pasta : {CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_STARTUP, CSIDL_PROGRAMS, CSIDL_STARTUP}) {
    wchar_t caminho[MAX_PATH] = {};
    // The path even where the folder does not exist (yet, or any more).
    if (FAILED(SHGetFolderPathW(nullptr, pasta | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, caminho)))
      return 1;
    std::fputs(utf8(std::wstring(caminho) + L"\n").c_str(), stdout);
  }
  return 0;
}

int lerCaixa(const std::wstring& titulo) {
  const HWND caixa = FindWindowW(L"#32770", titulo.c_str());
  if (!caixa) return 1;
  wchar_t texto[4096] = {};
  GetDlgItemTextW(caixa, 0xFFFF, texto, 4096);  // a message box's text control
  std::fputs(utf8(texto).c_str(), stdout);
  return 0;
}

std::vector<HWND> janelasVisiveis(DWORD pid) {
  struct Lista {
    DWORD pid;
    std::vector<HWND> janelas;
  } lista = {pid, {}};
  EnumWindows([](HWND j, LPARAM l) {
    auto* lista = reinterpret_cast<Lista*>(l);
    DWORD dono = 0;
    GetWindowThreadProcessId(j, &dono);
    if (dono == lista->pid && IsWindowVisible(j)) lista->janelas.push_back(j);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&lista));
  return lista.janelas;
}

int fecharJanelas(DWORD pid) {
  for (const HWND j : janelasVisiveis(pid)) PostMessageW(j, WM_CLOSE, 0, 0);
  return 0;
}

int vivo(DWORD pid) {
  const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!h) return 1;
  const bool rodando = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return rodando ? 0 : 1;
}

int encerrar(DWORD pid, const std::wstring& nome) {
  const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  if (!h) return 1;
  wchar_t caminho[MAX_PATH];
  DWORD tamanho = MAX_PATH;
  std::wstring programa;
  if (QueryFullProcessImageNameW(h, 0, caminho, &tamanho)) programa = std::wstring(caminho, tamanho);
  programa = programa.substr(programa.find_last_of(L'\\') + 1);
  const bool dele = lstrcmpiW(programa.c_str(), nome.c_str()) == 0 && WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  if (dele) {
    TerminateProcess(h, 1);
    WaitForSingleObject(h, 10000);
  }
  CloseHandle(h);
  return dele ? 0 : 1;
}

int vigiado(DWORD pid) {
  const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!h) return 1;
  PUBLIC_OBJECT_BASIC_INFORMATION info = {};
  const bool outro = NT_SUCCESS(NtQueryObject(h, ObjectBasicInformation, &info, sizeof info, nullptr)) &&
                     info.HandleCount > 1;  // ours is one of them
  CloseHandle(h);
  return outro ? 0 : 1;
}

int vigia(const std::wstring& modo) {
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\Vestrano-Vigia-" + modo).c_str());
  if (!mutex) return 1;
  CloseHandle(mutex);
  return 0;
}

int sessao(const std::wstring& classe, wchar_t** etapas, int quantas) {
  int achadas = 0;
  for (HWND j = nullptr; (j = FindWindowExW(nullptr, j, classe.c_str(), nullptr)) != nullptr; ++achadas) {
    for (int i = 0; i < quantas; ++i) {
      const std::wstring etapa = etapas[i];
      const bool pergunta = etapa == L"pergunta" || etapa == L"pergunta-app";
      if (!pergunta && etapa != L"fim" && etapa != L"cancelada") return 2;
      const LPARAM como = etapa == L"pergunta-app" ? ENDSESSION_CLOSEAPP : ENDSESSION_LOGOFF;
      SendMessageTimeoutW(j, pergunta ? WM_QUERYENDSESSION : WM_ENDSESSION, pergunta ? 0 : etapa == L"fim", como,
                          SMTO_ABORTIFHUNG, 10000, nullptr);
    }
  }
  return achadas > 0 ? 0 : 1;
}

int mensagem(const std::wstring& arquivo, const std::wstring& idioma, const std::wstring& id, wchar_t** textos) {
  const HMODULE modulo =
      LoadLibraryExW(arquivo.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!modulo) return 2;
  wchar_t* texto = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY, modulo,
      std::wcstoul(id.c_str(), nullptr, 10), std::wcstoul(idioma.c_str(), nullptr, 16),
      reinterpret_cast<wchar_t*>(&texto), 0, reinterpret_cast<va_list*>(textos));
  if (n > 0) std::fputs(utf8(std::wstring(texto, n)).c_str(), stdout);
  LocalFree(texto);
  FreeLibrary(modulo);
  return n > 0 ? 0 : 1;
}

int usuario() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 1;
  alignas(TOKEN_USER) char dados[256];
  DWORD tamanho = 0;
  wchar_t* sid = nullptr;
  const bool ok = GetTokenInformation(token, TokenUser, dados, sizeof dados, &tamanho) &&
                  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(dados)->User.Sid, &sid);
  if (ok) std::fputs(utf8(std::wstring(sid) + L"\n").c_str(), stdout);
  LocalFree(sid);
  CloseHandle(token);
  return ok ? 0 : 1;
}

int seguranca(const std::wstring& nome) {
  const HANDLE evento = OpenEventW(READ_CONTROL, FALSE, nome.c_str());
  if (!evento) return 1;
  PSECURITY_DESCRIPTOR descritor = nullptr;
  const SECURITY_INFORMATION partes = DACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION;
  wchar_t* texto = nullptr;
  const bool ok = GetSecurityInfo(evento, SE_KERNEL_OBJECT, partes, nullptr, nullptr, nullptr, nullptr,
                                  &descritor) == ERROR_SUCCESS &&
                  ConvertSecurityDescriptorToStringSecurityDescriptorW(descritor, SDDL_REVISION_1, partes, &texto,
                                                                       nullptr);
  if (ok) std::fputs(utf8(std::wstring(texto) + L"\n").c_str(), stdout);
  LocalFree(texto);
  LocalFree(descritor);
  CloseHandle(evento);
  return ok ? 0 : 1;
}

int segurarMutex(const std::wstring& nome, const std::wstring& arquivo) {
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, nome.c_str());
  if (!mutex) return 1;
  std::printf("1\n");
  std::fflush(stdout);
  while (GetFileAttributesW(arquivo.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(100);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return 0;
}

int segurarArquivo(const std::wstring& caminho, const std::wstring& arquivo) {
  // Shared with nobody: neither read nor written nor replaced meanwhile.
  const HANDLE h = CreateFileW(caminho.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  std::printf("1\n");
  std::fflush(stdout);
  while (GetFileAttributesW(arquivo.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(100);
  CloseHandle(h);
  return 0;
}

int postar(const std::wstring& classe, DWORD intervalo) {
  for (;;) {
    for (HWND j = nullptr; (j = FindWindowExW(nullptr, j, classe.c_str(), nullptr)) != nullptr;)
      PostMessageW(j, WM_NULL, 0, 0);
    Sleep(intervalo);
  }
}

int minimizar(DWORD pid) {
  const std::vector<HWND> janelas = janelasVisiveis(pid);
  for (const HWND j : janelas) ShowWindow(j, SW_MINIMIZE);
  return janelas.empty() ? 1 : 0;
}

int minimizada(DWORD pid) {
  const std::vector<HWND> janelas = janelasVisiveis(pid);
  if (janelas.empty()) return 2;
  for (const HWND j : janelas)
    if (IsIconic(j)) return 0;
  return 1;
}

int processos(const std::wstring& arquivo) {
  const HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (foto == INVALID_HANDLE_VALUE) return 1;
  PROCESSENTRY32W p = {};
  p.dwSize = sizeof p;
  for (BOOL ok = Process32FirstW(foto, &p); ok; ok = Process32NextW(foto, &p)) {
    const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.th32ProcessID);
    if (!h) continue;
    wchar_t caminho[MAX_PATH];
    DWORD tamanho = MAX_PATH;
    if (QueryFullProcessImageNameW(h, 0, caminho, &tamanho) && lstrcmpiW(caminho, arquivo.c_str()) == 0)
      std::printf("%lu\n", p.th32ProcessID);
    CloseHandle(h);
  }
  CloseHandle(foto);
  return 0;
}

int encerrarEm(std::wstring pasta) {
  if (pasta.empty() || pasta.back() != L'\\') pasta += L'\\';
  const HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (foto == INVALID_HANDLE_VALUE) return 2;
  std::vector<HANDLE> encerrados;
  PROCESSENTRY32W p = {};
  p.dwSize = sizeof p;
  for (BOOL ok = Process32FirstW(foto, &p); ok; ok = Process32NextW(foto, &p)) {
    const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                 p.th32ProcessID);
    if (!h) continue;
    wchar_t caminho[MAX_PATH];
    DWORD tamanho = MAX_PATH;
    const bool nela = QueryFullProcessImageNameW(h, 0, caminho, &tamanho) && tamanho > pasta.size() &&
                      CompareStringOrdinal(caminho, static_cast<int>(pasta.size()), pasta.c_str(),
                                           static_cast<int>(pasta.size()), TRUE) == CSTR_EQUAL;
    if (nela && TerminateProcess(h, 1)) {
      encerrados.push_back(h);
    } else {
      CloseHandle(h);
    }
  }
  CloseHandle(foto);
  for (const HANDLE h : encerrados) {
    WaitForSingleObject(h, 10000);
    CloseHandle(h);
  }
  return encerrados.empty() ? 1 : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--fechar-janelas") return fecharJanelas(std::wcstoul(argv[2], nullptr, 10));
  if (argc >= 4 && std::wstring(argv[1]) == L"--sessao") return sessao(argv[2], argv + 3, argc - 3);
  if (argc == 3 && std::wstring(argv[1]) == L"--seguranca") return seguranca(argv[2]);
  if (argc == 2 && std::wstring(argv[1]) == L"--usuario") return usuario();
  if (argc >= 5 && std::wstring(argv[1]) == L"--mensagem") return mensagem(argv[2], argv[3], argv[4], argv + 5);
  if (argc == 4 && std::wstring(argv[1]) == L"--encerrar") return encerrar(std::wcstoul(argv[2], nullptr, 10), argv[3]);
  if (argc == 3 && std::wstring(argv[1]) == L"--vigiado") return vigiado(std::wcstoul(argv[2], nullptr, 10));
  if (argc == 3 && std::wstring(argv[1]) == L"--encerrar-em") return encerrarEm(argv[2]);
  if (argc == 3 && std::wstring(argv[1]) == L"--vigia") return vigia(argv[2]);
  if (argc == 4 && std::wstring(argv[1]) == L"--mutex") return segurarMutex(argv[2], argv[3]);
  if (argc == 4 && std::wstring(argv[1]) == L"--segurar") return segurarArquivo(argv[2], argv[3]);
  if (argc == 4 && std::wstring(argv[1]) == L"--postar") return postar(argv[2], std::wcstoul(argv[3], nullptr, 10));
  if (argc == 3 && std::wstring(argv[1]) == L"--minimizar") return minimizar(std::wcstoul(argv[2], nullptr, 10));
  if (argc == 3 && std::wstring(argv[1]) == L"--minimizada") return minimizada(std::wcstoul(argv[2], nullptr, 10));
  if (argc == 3 && std::wstring(argv[1]) == L"--processos") return processos(argv[2]);
  if (argc == 3 && std::wstring(argv[1]) == L"--vivo") return vivo(std::wcstoul(argv[2], nullptr, 10));
  const bool fundo = argc > 1 && std::wstring(argv[1]) == L"--fundo";
  if (fundo) {
    --argc;
    ++argv;
  }
  if (argc == 3 && std::wstring(argv[1]) == L"--caixa") return lerCaixa(argv[2]);
  if (argc == 3 && std::wstring(argv[1]) == L"--linha") return rodarLinha(argv[2]);
  if (argc == 2 && std::wstring(argv[1]) == L"--pastas") return listarPastas();
  if (argc == 3 && std::wstring(argv[1]) == L"--produtos") return listarProdutos(argv[2]);

  AmbienteWindows ambiente;

  std::wstring pasta;
  int i = 1;
  for (; i < argc && std::wstring(argv[i]) != L"--"; i += 2) {
    const std::wstring opcao = argv[i], valor = i + 1 < argc ? argv[i + 1] : L"";
    if (opcao == L"--cwd") {
      pasta = valor;
    } else if (opcao == L"--set") {
      ambiente.definir(valor);
    } else if (opcao == L"--unset") {
      ambiente.remover(valor);
    }
  }
  if (i + 1 >= argc) return 2;
  const std::wstring programa = argv[i + 1];
  std::vector<std::string> argumentos;
  for (int k = i + 2; k < argc; ++k) argumentos.push_back(utf8(argv[k]));

  std::wstring novo = ambiente.bloco();
  std::wstring linha = largo(montarLinhaComando(utf8(programa), argumentos));

  STARTUPINFOW inicio = {};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION processo;
  if (!CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      novo.data(), pasta.empty() ? nullptr : pasta.c_str(), &inicio, &processo)) {
    std::fprintf(stderr, "CreateProcessW: erro %lu\n", GetLastError());
    return 3;
  }
  if (fundo) {
    std::printf("%lu\n", processo.dwProcessId);
    CloseHandle(processo.hThread);
    CloseHandle(processo.hProcess);
    return 0;
  }
  return esperar(processo);
}
