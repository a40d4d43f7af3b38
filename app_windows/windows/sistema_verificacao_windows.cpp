// The pilot-PC check's platform operations on Windows.

#include "sistema_verificacao.h"
#include "sistema_vigia.h"
#include "sistema_windows.h"

#include <knownfolders.h>
#include <msi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <softpub.h>
#include <wintrust.h>

#include <cstdio>

namespace {

std::string hexadecimal(unsigned long valor) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "0x%08lX", valor);
  return texto;
}

}  // namespace

bool processoElevado() {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevacao = {};
  DWORD tamanho = 0;
  const bool elevado =
      GetTokenInformation(token, TokenElevation, &elevacao, sizeof elevacao, &tamanho) && elevacao.TokenIsElevated;
  CloseHandle(token);
  return elevado;
}

bool chaveDaMaquinaExiste(std::string_view chave) {
  HKEY h;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, largo(chave).c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

namespace {

NumeroRegistro lerNumero(HKEY raiz, std::string_view chave, std::string_view nome) {
  DWORD valor = 0, tamanho = sizeof valor;
  if (RegGetValueW(raiz, largo(chave).c_str(), largo(nome).c_str(), RRF_RT_REG_DWORD, nullptr, &valor, &tamanho) !=
      ERROR_SUCCESS)
    return {false, 0};
  return {true, valor};
}

}  // namespace

NumeroRegistro lerNumeroDoRegistroDaMaquina(std::string_view chave, std::string_view nome) {
  return lerNumero(HKEY_LOCAL_MACHINE, chave, nome);
}

NumeroRegistro lerNumeroDoRegistroDoUsuario(std::string_view chave, std::string_view nome) {
  return lerNumero(HKEY_CURRENT_USER, chave, nome);
}

std::string expandirAmbiente(std::string_view texto) {
  const std::wstring t = largo(texto);
  const DWORD tamanho = ExpandEnvironmentStringsW(t.c_str(), nullptr, 0);
  if (tamanho == 0) return std::string(texto);
  std::wstring expandido(tamanho, L'\0');
  if (ExpandEnvironmentStringsW(t.c_str(), expandido.data(), tamanho) == 0) return std::string(texto);
  return estreito(expandido.c_str(), wcslen(expandido.c_str()));
}

LogDeEventos lerEventosDaFonte(std::string_view fonte) {
  LogDeEventos log = {EstadoDoLog::ilegivel, "", {}};
  const HANDLE h = OpenEventLogW(nullptr, L"Application");
  if (!h) {
    log.erro = "o log Application não abriu (erro " + std::to_string(GetLastError()) + ")";
    return log;
  }
  // Windows' own count, to hold the reading against: GetNumberOfEventLogRecords.
  DWORD total = 0;
  const bool contou = GetNumberOfEventLogRecords(h, &total);
  const std::wstring nome = largo(fonte);
  std::vector<BYTE> memoria(64 * 1024);
  unsigned long lidos = 0;
  DWORD erro = ERROR_SUCCESS;
  // Backwards: the newest first. The whole log is read (a few MB at most):
  // its order is the order of writing, not of TimeGenerated, which a clock
  // set back can make go backwards.
  for (;;) {
    DWORD bytes = 0, precisa = 0;
    if (!ReadEventLogW(h, EVENTLOG_SEQUENTIAL_READ | EVENTLOG_BACKWARDS_READ, 0, memoria.data(),
                       static_cast<DWORD>(memoria.size()), &bytes, &precisa)) {
      erro = GetLastError();
      if (erro == ERROR_INSUFFICIENT_BUFFER && precisa > memoria.size()) {
        memoria.resize(precisa);
        continue;
      }
      break;
    }
    for (DWORD posicao = 0; posicao + sizeof(EVENTLOGRECORD) <= bytes;) {
      const auto* registro = reinterpret_cast<const EVENTLOGRECORD*>(memoria.data() + posicao);
      if (registro->Length < sizeof(EVENTLOGRECORD) || posicao + registro->Length > bytes) break;
      ++lidos;
      const auto* origem = reinterpret_cast<const wchar_t*>(registro + 1);
      if (_wcsicmp(origem, nome.c_str()) == 0) {
        EventoDoLog evento = {registro->RecordNumber, registro->EventID & 0xFFFF, registro->EventID,
                              static_cast<long long>(registro->TimeGenerated), {}};
        const auto* texto = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(registro) +
                                                             registro->StringOffset);
        for (WORD i = 0; i < registro->NumStrings; ++i) {
          const size_t n = wcslen(texto);
          evento.textos.push_back(estreito(texto, n));
          texto += n + 1;
        }
        log.eventos.push_back(std::move(evento));
      }
      posicao += registro->Length;
    }
  }
  CloseEventLog(h);
  if (erro != ERROR_HANDLE_EOF) {
    log.erro = "a leitura do log Application parou (erro " + std::to_string(erro) + ")";
  } else if (lidos == 0 && contou && total > 0) {
    log.erro = "o log Application diz ter " + std::to_string(total) + " eventos, mas nenhum pôde ser lido";
  } else {
    // Nothing at all, of any source: a Windows in use always has some
    // (its own services write there at every start), so an empty log is
    // one that this system does not keep (Wine's answers as if empty) or
    // that was just cleared. Either way no record of the watchman's was
    // read: the report must not count that as none.
    log.estado = lidos == 0 ? EstadoDoLog::vazio : EstadoDoLog::lido;
  }
  return log;
}

std::string textoDoEvento(std::string_view arquivos, unsigned long idCompleto, const std::vector<std::string>& textos) {
  std::vector<std::wstring> largos;
  for (const std::string& t : textos) largos.push_back(largo(t));
  // A message may name more insertions than the event carries: those read
  // as empty, never past the array.
  std::vector<DWORD_PTR> argumentos(99, reinterpret_cast<DWORD_PTR>(L""));
  for (size_t i = 0; i < largos.size() && i < argumentos.size(); ++i)
    argumentos[i] = reinterpret_cast<DWORD_PTR>(largos[i].c_str());
  std::string_view resto = arquivos;
  while (!resto.empty()) {
    const size_t fim = resto.find(';');
    std::string_view arquivo = resto.substr(0, fim);
    resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
    while (!arquivo.empty() && arquivo.front() == ' ') arquivo.remove_prefix(1);
    while (!arquivo.empty() && arquivo.back() == ' ') arquivo.remove_suffix(1);
    if (arquivo.empty()) continue;
    // As data: its message table only; no code of it runs, nothing it imports loads.
    const HMODULE modulo = LoadLibraryExW(largo(arquivo).c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!modulo) continue;
    wchar_t* mensagem = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY, modulo,
        idCompleto, 0, reinterpret_cast<LPWSTR>(&mensagem), 0, reinterpret_cast<va_list*>(argumentos.data()));
    std::string texto = n ? estreito(mensagem, n) : "";
    LocalFree(mensagem);
    FreeLibrary(modulo);
    if (!texto.empty()) return texto;
  }
  return "";
}

std::vector<Produto> produtosInstalados(std::string_view upgradeCode) {
  using Enumerar = UINT(WINAPI*)(LPCWSTR, DWORD, DWORD, LPWSTR);
  using Informacao = UINT(WINAPI*)(LPCWSTR, LPCWSTR, LPWSTR, LPDWORD);
  const auto enumerar = daDll<Enumerar>(L"msi.dll", "MsiEnumRelatedProductsW");
  const auto informacao = daDll<Informacao>(L"msi.dll", "MsiGetProductInfoW");
  std::vector<Produto> produtos;
  if (!enumerar || !informacao) return produtos;
  const auto ler = [&](const wchar_t* produto, const wchar_t* nome) {
    wchar_t valor[512] = {};
    DWORD tamanho = 512;
    return informacao(produto, nome, valor, &tamanho) == ERROR_SUCCESS ? estreito(valor, tamanho) : std::string();
  };
  const std::wstring codigo = largo(upgradeCode);
  wchar_t produto[39];
  for (DWORD i = 0; enumerar(codigo.c_str(), 0, i, produto) == ERROR_SUCCESS; ++i)
    produtos.push_back({estreito(produto, wcslen(produto)), ler(produto, L"ProductName"),
                        ler(produto, L"VersionString")});
  return produtos;
}

bool recursoDeixadoDeFora(std::string_view produto, std::string_view recurso) {
  using Estado = INSTALLSTATE(WINAPI*)(LPCWSTR, LPCWSTR);
  const auto estado = daDll<Estado>(L"msi.dll", "MsiQueryFeatureStateW");
  return estado && estado(largo(produto).c_str(), largo(recurso).c_str()) == INSTALLSTATE_ABSENT;
}

std::string assinaturaDoArquivo(std::string_view caminho) {
  using Verificar = LONG(WINAPI*)(HWND, GUID*, LPVOID);
  const auto verificar = daDll<Verificar>(L"wintrust.dll", "WinVerifyTrust");
  if (!verificar) return "não verificada (wintrust.dll indisponível)";
  const std::wstring c = largo(caminho);
  WINTRUST_FILE_INFO arquivo = {};
  arquivo.cbStruct = sizeof arquivo;
  arquivo.pcwszFilePath = c.c_str();
  WINTRUST_DATA dados = {};
  dados.cbStruct = sizeof dados;
  dados.dwUIChoice = WTD_UI_NONE;
  dados.fdwRevocationChecks = WTD_REVOKE_NONE;
  dados.dwUnionChoice = WTD_CHOICE_FILE;
  dados.pFile = &arquivo;
  dados.dwStateAction = WTD_STATEACTION_VERIFY;
  dados.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
  GUID acao = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG r = verificar(static_cast<HWND>(INVALID_HANDLE_VALUE), &acao, &dados);
  dados.dwStateAction = WTD_STATEACTION_CLOSE;
  verificar(static_cast<HWND>(INVALID_HANDLE_VALUE), &acao, &dados);
  switch (static_cast<unsigned long>(r)) {
    case ERROR_SUCCESS: return "verificada";
    case static_cast<unsigned long>(TRUST_E_NOSIGNATURE): return "ausente";
    case static_cast<unsigned long>(CERT_E_UNTRUSTEDROOT): return "de uma autoridade em que este PC não confia";
    case static_cast<unsigned long>(TRUST_E_BAD_DIGEST): return "não confere com o arquivo (alterado?)";
    case static_cast<unsigned long>(CERT_E_EXPIRED): return "com certificado vencido e sem carimbo de tempo";
    default: return "não verificada (" + hexadecimal(static_cast<unsigned long>(r)) + ")";
  }
}

std::string pastaDoSistema(Pasta pasta) {
  const KNOWNFOLDERID& id = pasta == Pasta::programas     ? FOLDERID_ProgramFiles
                            : pasta == Pasta::menuIniciar ? FOLDERID_CommonPrograms
                                                          : FOLDERID_CommonStartup;
  wchar_t* caminho = nullptr;
  std::string texto;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &caminho)))
    texto = estreito(caminho, wcslen(caminho));
  CoTaskMemFree(caminho);
  return texto;
}

AtalhoLido lerAtalho(std::string_view arquivo) {
  AtalhoLido lido = {{false, "", ""}, ""};
  const std::wstring a = largo(arquivo);
  if (GetFileAttributesW(a.c_str()) == INVALID_FILE_ATTRIBUTES) return lido;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* atalho = nullptr;
  IPersistFile* persistente = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&atalho))) &&
      SUCCEEDED(atalho->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persistente))) &&
      SUCCEEDED(persistente->Load(a.c_str(), STGM_READ))) {
    // Arguments may be longer than MAX_PATH: INFOTIPSIZE is the shell's bound.
    std::wstring alvo(MAX_PATH, L'\0'), argumentos(INFOTIPSIZE, L'\0'), pasta(MAX_PATH, L'\0');
    lido.atalho.existe = true;
    if (SUCCEEDED(atalho->GetPath(alvo.data(), MAX_PATH, nullptr, 0)))
      lido.atalho.alvo = estreito(alvo.c_str(), wcslen(alvo.c_str()));
    if (SUCCEEDED(atalho->GetArguments(argumentos.data(), INFOTIPSIZE)))
      lido.atalho.argumentos = estreito(argumentos.c_str(), wcslen(argumentos.c_str()));
    if (SUCCEEDED(atalho->GetWorkingDirectory(pasta.data(), MAX_PATH)))
      lido.pasta = estreito(pasta.c_str(), wcslen(pasta.c_str()));
  }
  if (persistente) persistente->Release();
  if (atalho) atalho->Release();
  if (SUCCEEDED(com)) CoUninitialize();
  return lido;
}

std::string iniciarComoAtalho(std::string_view alvo, std::string_view argumentos, std::string_view pasta) {
  const std::wstring programa = largo(alvo), onde = largo(pasta);
  std::wstring linha = L"\"" + programa + L"\"" + (argumentos.empty() ? L"" : L" " + largo(argumentos));
  STARTUPINFOW inicio = {};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION processo;
  if (!CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      onde.empty() ? nullptr : onde.c_str(), &inicio, &processo))
    return "erro " + std::to_string(GetLastError());
  CloseHandle(processo.hThread);
  CloseHandle(processo.hProcess);
  return "";
}

std::string programaDoProcesso(unsigned long processo) {
  const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processo);
  if (!h) return "";
  wchar_t caminho[MAX_PATH * 2];
  DWORD tamanho = MAX_PATH * 2;
  const bool ok = QueryFullProcessImageNameW(h, 0, caminho, &tamanho);
  CloseHandle(h);
  return ok ? estreito(caminho, tamanho) : "";
}

namespace {

Retangulo retangulo(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

bool janelaDoProcesso(unsigned long processo, JanelaNaTela& achada) {
  HWND maior = nullptr;
  RECT janela = {};
  long long areaMaior = 0;
  for (const std::uintptr_t j : janelasVisiveis(processo)) {
    RECT r;
    if (!GetWindowRect(reinterpret_cast<HWND>(j), &r)) continue;
    const long long area = static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    if (!maior || area > areaMaior) {
      maior = reinterpret_cast<HWND>(j);
      janela = r;
      areaMaior = area;
    }
  }
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!maior || !GetMonitorInfoW(MonitorFromWindow(maior, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
  achada = {retangulo(janela), retangulo(monitor.rcMonitor), retangulo(monitor.rcWork)};
  return true;
}

bool algumaVisivel(const std::vector<std::uintptr_t>& janelas) {
  for (const std::uintptr_t j : janelas)
    if (IsWindow(reinterpret_cast<HWND>(j)) && IsWindowVisible(reinterpret_cast<HWND>(j))) return true;
  return false;
}

void escreverSaida(std::string_view texto) {
  const HANDLE saida = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD modo, escritos;
  if (GetConsoleMode(saida, &modo)) {
    const std::wstring w = largo(texto);
    WriteConsoleW(saida, w.data(), static_cast<DWORD>(w.size()), &escritos, nullptr);
  } else {
    WriteFile(saida, texto.data(), static_cast<DWORD>(texto.size()), &escritos, nullptr);
  }
}

void manterConsoleAberto(std::string_view pedido) {
  // A console of its own means a double click in Explorer: it closes with
  // the program, before anyone has read the report.
  DWORD processos[2];
  DWORD modo;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &modo) || GetConsoleProcessList(processos, 2) != 1) return;
  escreverSaida(pedido);
  const HANDLE entrada = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(entrada);
  wchar_t linha[16];
  DWORD lidos;
  ReadConsoleW(entrada, linha, 16, &lidos, nullptr);
}
