// What is installed: the watchman's own file, the package's key, and
// whether Windows Installer is at work. A fleet's installer (SYSTEM, in
// another session) replaces the running watchman's file without a word to
// it: this is how the watchman finds out.

#include "sistema_vigia.h"

#include "sistema_windows.h"

namespace {

constexpr std::string_view kChaveDoPacote = "Software\\Vestrano\\Autoatendimento";

}  // namespace

ValorRegistro lerRegistroDaMaquina(std::string_view chave, std::string_view nome) {
  const std::wstring c = largo(chave), n = largo(nome);
  DWORD tamanho = 0;
  // A 64-bit process reads the 64-bit view, where the package writes.
  const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, c.c_str(), n.c_str(), flags, nullptr, nullptr, &tamanho) != ERROR_SUCCESS)
    return {false, ""};
  std::wstring valor(tamanho / sizeof(wchar_t) + 1, L'\0');
  tamanho = static_cast<DWORD>(valor.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, c.c_str(), n.c_str(), flags, nullptr, valor.data(), &tamanho) != ERROR_SUCCESS)
    return {false, ""};
  return {true, estreito(valor.c_str(), wcslen(valor.c_str()))};
}

std::string versaoDoArquivo(std::string_view caminho) {
  using Tamanho = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
  using Ler = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
  using Consultar = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
  const auto tamanhoDoBloco = daDll<Tamanho>(L"version.dll", "GetFileVersionInfoSizeW");
  const auto lerBloco = daDll<Ler>(L"version.dll", "GetFileVersionInfoW");
  const auto consultar = daDll<Consultar>(L"version.dll", "VerQueryValueW");
  if (!tamanhoDoBloco || !lerBloco || !consultar) return "";
  const std::wstring c = largo(caminho);
  DWORD nada = 0;
  const DWORD tamanho = tamanhoDoBloco(c.c_str(), &nada);
  if (tamanho == 0) return "";
  std::vector<char> bloco(tamanho);
  VS_FIXEDFILEINFO* fixo = nullptr;
  UINT t = 0;
  if (!lerBloco(c.c_str(), 0, tamanho, bloco.data()) ||
      !consultar(bloco.data(), L"\\", reinterpret_cast<void**>(&fixo), &t) || !fixo || t < sizeof *fixo)
    return "";
  return std::to_string(HIWORD(fixo->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixo->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(fixo->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixo->dwFileVersionLS));
}

Pacote lerPacote() {
  Pacote pacote;
  const ValorRegistro edicao = lerRegistroDaMaquina(kChaveDoPacote, "Edicao");
  if (!edicao.existe || edicao.texto.empty()) return pacote;
  pacote.instalado = true;
  pacote.edicao = edicao.texto;
  const ValorRegistro argumentos = lerRegistroDaMaquina(kChaveDoPacote, "Argumentos");
  pacote.temArgumentos = argumentos.existe;
  pacote.argumentos = argumentos.texto;
  pacote.vigia = lerRegistroDaMaquina(kChaveDoPacote, "Vigia").texto != "0";
  pacote.tela = lerRegistroDaMaquina(kChaveDoPacote, "Tela").texto != "0";
  return pacote;
}

std::string caminhoDoPrograma() {
  std::wstring caminho(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
    if (n == 0) return std::string();
    if (n < caminho.size()) return estreito(caminho.data(), n);
    caminho.resize(caminho.size() * 2);
  }
}

IdentidadeArquivo identidadeDe(std::string_view caminho) {
  IdentidadeArquivo id;
  WIN32_FILE_ATTRIBUTE_DATA dados;
  if (!GetFileAttributesExW(largo(caminho).c_str(), GetFileExInfoStandard, &dados) ||
      (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return id;
  id.existe = true;
  id.tamanho = (static_cast<unsigned long long>(dados.nFileSizeHigh) << 32) | dados.nFileSizeLow;
  id.escrita = (static_cast<unsigned long long>(dados.ftLastWriteTime.dwHighDateTime) << 32) |
               dados.ftLastWriteTime.dwLowDateTime;
  id.versao = versaoDoArquivo(caminho);
  return id;
}

bool instaladorAtivo() {
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Global\\_MSIExecute");
  if (!mutex) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to open
  CloseHandle(mutex);
  return true;
}
