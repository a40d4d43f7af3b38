// The platform layer on Windows: with its header of seams, the only code
// that includes <windows.h>.

#include "sistema_windows.h"

#include <algorithm>

#include "linha_comando.h"
#include "sistema.h"
#include "texto.h"

// wchar_t is UTF-16 on Windows.
std::wstring largo(std::string_view utf8) {
  const std::u16string u = paraUtf16(utf8);
  return std::wstring(u.begin(), u.end());
}

std::string estreito(const wchar_t* texto, size_t tamanho) {
  return paraUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(texto), tamanho));
}

namespace {

// The system's description of an error, with any "%1" filled in with the
// path concerned (some texts, "Bad EXE format for %1." among them, hold one).
std::string textoErro(DWORD codigo, std::string_view caminho) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      codigo, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string texto = n > 0 ? estreito(buffer, n) : "erro " + std::to_string(codigo);
  LocalFree(buffer);
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r' || texto.back() == ' '))
    texto.pop_back();
  for (size_t i = texto.find("%1"); i != std::string::npos; i = texto.find("%1", i + caminho.size()))
    texto.replace(i, 2, caminho);
  return texto;
}

}  // namespace

void limitarBuscaDeDlls() {
  // Looked up, not imported: an import would keep the launcher from starting
  // where kernel32 lacks it.
  using Definir = BOOL(WINAPI*)(DWORD);
  const auto definir = reinterpret_cast<Definir>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (definir) definir(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

std::u16string linhaComando() {
  return std::u16string(reinterpret_cast<const char16_t*>(GetCommandLineW()));
}

std::string lerAmbiente(std::string_view nome) {
  const std::wstring n = largo(nome);
  std::wstring valor(64, L'\0');
  for (;;) {
    const DWORD tamanho = GetEnvironmentVariableW(n.c_str(), valor.data(), static_cast<DWORD>(valor.size()));
    if (tamanho == 0) return std::string();  // unset, empty, or unreadable
    if (tamanho < valor.size()) return estreito(valor.data(), tamanho);
    valor.resize(tamanho);  // too small: `tamanho` counts the closing NUL
  }
}

TipoCaminho tipoDe(std::string_view caminho) {
  const std::wstring p = largo(caminho);
  WIN32_FILE_ATTRIBUTE_DATA dados;
  if (p.empty() || !GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &dados)) return TipoCaminho::ausente;
  DWORD atributos = dados.dwFileAttributes;
  if (atributos & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link: ask about its target instead, by opening it.
    const HANDLE h = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return TipoCaminho::ausente;
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok) return TipoCaminho::ausente;
    atributos = info.dwFileAttributes;
  }
  return (atributos & FILE_ATTRIBUTE_DIRECTORY) ? TipoCaminho::pasta : TipoCaminho::arquivo;
}

std::string criarPasta(std::string_view caminho) {
  const std::wstring p = largo(caminho);
  if (CreateDirectoryW(p.c_str(), nullptr)) return std::string();
  DWORD erro = GetLastError();
  if (erro == ERROR_PATH_NOT_FOUND) {
    // Create the parents first, then try again.
    const size_t barra = caminho.find_last_of('\\');
    if (barra != std::string_view::npos && barra > 0 && criarPasta(caminho.substr(0, barra)).empty()) {
      if (CreateDirectoryW(p.c_str(), nullptr)) return std::string();
      erro = GetLastError();
    }
  }
  if (erro == ERROR_ALREADY_EXISTS && tipoDe(caminho) == TipoCaminho::pasta) return std::string();
  return textoErro(erro, caminho);
}

bool arquivoPreso(std::string_view caminho) {
  // Asking for write access, sharing everything ourselves: only a holder
  // that shares no writing refuses it. Nothing is written.
  const HANDLE h = CreateFileW(largo(caminho).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  // Only a holder's sharing refuses us: anything else (a folder of that
  // name, a file we may not open) says no browser holds it, and would
  // otherwise keep the profile from being made public for good.
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

namespace {

bool ausente(DWORD erro) { return erro == ERROR_FILE_NOT_FOUND || erro == ERROR_PATH_NOT_FOUND; }

}  // namespace

std::string lerArquivo(std::string_view caminho, std::string& conteudo, unsigned long long limite) {
  conteudo.clear();
  const HANDLE h = CreateFileW(largo(caminho).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD erro = GetLastError();
    return ausente(erro) ? std::string() : textoErro(erro, caminho);
  }
  std::string erro;
  LARGE_INTEGER tamanho;
  if (!GetFileSizeEx(h, &tamanho)) {
    erro = textoErro(GetLastError(), caminho);
  } else if (static_cast<unsigned long long>(tamanho.QuadPart) > limite) {
    erro = "arquivo grande demais (" + std::to_string(tamanho.QuadPart) + " bytes)";
  } else {
    conteudo.resize(static_cast<size_t>(tamanho.QuadPart));
    size_t lidos = 0;
    while (lidos < conteudo.size()) {
      DWORD n = 0;
      const DWORD pedaco = static_cast<DWORD>(std::min<size_t>(conteudo.size() - lidos, 1u << 20));
      if (!ReadFile(h, conteudo.data() + lidos, pedaco, &n, nullptr)) {
        erro = textoErro(GetLastError(), caminho);
        break;
      }
      if (n == 0) break;
      lidos += n;
    }
    // A file that another process shortened while we read: a part of it is
    // no file, and is never taken for one.
    if (erro.empty() && lidos < conteudo.size()) erro = "o arquivo mudou enquanto era lido";
    conteudo.resize(lidos);
  }
  CloseHandle(h);
  if (!erro.empty()) conteudo.clear();
  return erro;
}

std::string gravarArquivo(std::string_view caminho, std::string_view conteudo) {
  const std::wstring destino = largo(caminho);
  // Beside it, so that the move is a rename on one volume; named by this
  // process, so that two starts at once never write the same one.
  // (std::to_wstring would bring the C runtime's wide printf: a tenth of the launcher.)
  const std::wstring temporario = destino + L"." + largo(std::to_string(GetCurrentProcessId())) + L".novo";
  const HANDLE h = CreateFileW(temporario.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return textoErro(GetLastError(), caminho);
  DWORD erro = ERROR_SUCCESS;
  size_t escritos = 0;
  while (erro == ERROR_SUCCESS && escritos < conteudo.size()) {
    DWORD n = 0;
    const DWORD pedaco = static_cast<DWORD>(std::min<size_t>(conteudo.size() - escritos, 1u << 20));
    if (!WriteFile(h, conteudo.data() + escritos, pedaco, &n, nullptr)) erro = GetLastError();
    escritos += n;
  }
  // On disk before it takes the old file's name: a power cut after the move
  // must not find an empty file under it.
  if (erro == ERROR_SUCCESS && !FlushFileBuffers(h)) erro = GetLastError();
  CloseHandle(h);
  if (erro == ERROR_SUCCESS &&
      !MoveFileExW(temporario.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    erro = GetLastError();
  if (erro == ERROR_SUCCESS) return std::string();
  DeleteFileW(temporario.c_str());
  return textoErro(erro, caminho);
}

std::string apagarArquivo(std::string_view caminho) {
  if (DeleteFileW(largo(caminho).c_str())) return std::string();
  const DWORD erro = GetLastError();
  return ausente(erro) ? std::string() : textoErro(erro, caminho);
}

namespace {

HANDLE abrirNulo() {
  SECURITY_ATTRIBUTES herdavel = {sizeof herdavel, nullptr, TRUE};
  return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &herdavel,
                     OPEN_EXISTING, 0, nullptr);
}

bool limitarHeranca(LPPROC_THREAD_ATTRIBUTE_LIST lista, SIZE_T tamanho, HANDLE* herdado) {
  if (!InitializeProcThreadAttributeList(lista, 1, 0, &tamanho)) return false;
  if (UpdateProcThreadAttribute(lista, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, herdado, sizeof *herdado, nullptr,
                                nullptr))
    return true;
  DeleteProcThreadAttributeList(lista);
  return false;
}

}  // namespace

unsigned long long momentoDeCriacao(HANDLE processo) {
  FILETIME criacao, fim, nucleo, usuario;
  if (!GetProcessTimes(processo, &criacao, &fim, &nucleo, &usuario)) return 0;
  return (static_cast<unsigned long long>(criacao.dwHighDateTime) << 32) | criacao.dwLowDateTime;
}

const PassosInicio kPassosDoSistema = {abrirNulo, limitarHeranca};

std::string iniciarPrograma(std::string_view programa, const std::vector<std::string>& argumentos,
                            Processo* iniciado) {
  return iniciarPrograma(programa, argumentos, kPassosDoSistema, iniciado);
}

std::string iniciarPrograma(std::string_view programa, const std::vector<std::string>& argumentos,
                            const PassosInicio& passos, Processo* iniciado, HANDLE* manter) {
  const std::wstring aplicativo = largo(programa);
  std::wstring linha = largo(montarLinhaComando(programa, argumentos));

  // The null device as standard input and outputs, and the only handle the
  // child inherits; when that cannot be arranged, it inherits none.
  HANDLE nulo = passos.abrirNulo();
  STARTUPINFOEXW inicio = {};
  inicio.StartupInfo.cb = sizeof inicio;
  alignas(void*) char atributos[128];
  auto* lista = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(atributos);
  const bool soONulo = nulo != INVALID_HANDLE_VALUE && passos.limitarHeranca(lista, sizeof atributos, &nulo);
  if (soONulo) {
    inicio.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    inicio.StartupInfo.hStdInput = inicio.StartupInfo.hStdOutput = inicio.StartupInfo.hStdError = nulo;
    inicio.lpAttributeList = lista;
  }

  PROCESS_INFORMATION processo;
  const BOOL ok = CreateProcessW(aplicativo.c_str(), linha.data(), nullptr, nullptr, soONulo,
                                 soONulo ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, nullptr,
                                 &inicio.StartupInfo, &processo);
  const DWORD erro = GetLastError();
  if (soONulo) DeleteProcThreadAttributeList(lista);
  if (nulo != INVALID_HANDLE_VALUE) CloseHandle(nulo);
  if (!ok) return textoErro(erro, programa);
  if (iniciado) *iniciado = {processo.dwProcessId, momentoDeCriacao(processo.hProcess)};
  CloseHandle(processo.hThread);  // no handle kept: whoever watches it opens its own
  if (manter) *manter = processo.hProcess;
  else CloseHandle(processo.hProcess);
  return std::string();
}

std::string pastaSistema() {
  wchar_t pasta[MAX_PATH];
  const UINT n = GetSystemDirectoryW(pasta, MAX_PATH);
  return n > 0 && n < MAX_PATH ? estreito(pasta, n) : std::string();
}

HMODULE carregarDoSistema(const wchar_t* nome, Carregador carregar) {
  const HMODULE modulo = carregar(nome, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (modulo || GetLastError() != ERROR_INVALID_PARAMETER) return modulo;
  const std::string sistema = pastaSistema();
  if (sistema.empty()) return nullptr;
  // Its own dependencies are then looked for in the system folder too.
  const std::wstring caminho = largo(sistema) + L"\\" + nome;
  return carregar(caminho.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void aviso(std::string_view titulo, std::string_view texto) {
  using MessageBoxW_t = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  const HMODULE user32 = carregarDoSistema(L"user32.dll");
  if (!user32) return;
  const auto caixa = reinterpret_cast<MessageBoxW_t>(reinterpret_cast<void*>(GetProcAddress(user32, "MessageBoxW")));
  if (!caixa) return;
  // A text with a NUL in it cannot become a C string: it goes as no text.
  const std::wstring t = largo(titulo), c = largo(texto);
  const auto ouNada = [](std::string_view s, const std::wstring& w) {
    return s.find('\0') == std::string_view::npos ? w.c_str() : nullptr;
  };
  caixa(nullptr, ouNada(texto, c), ouNada(titulo, t), MB_OK | MB_ICONINFORMATION);
}
