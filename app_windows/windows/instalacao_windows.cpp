// What is installed: the watchman's own file, the package's key, and
// whether Windows Installer is at work. A fleet's installer (SYSTEM, in
// another session) replaces the running watchman's file without a word to
// it: this is how the watchman finds out.

#include "sistema_vigia.h"

#include "sistema_vigia_windows.h"

#include <cstring>

namespace {

constexpr std::string_view kChaveDoPacote = "Software\\Vestrano\\Autoatendimento";

std::string textoDaVersao(DWORD ms, DWORD ls) {
  return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." + std::to_string(HIWORD(ls)) + "." +
         std::to_string(LOWORD(ls));
}

// The file version of the version block found in the file's own bytes
// (VS_FIXEDFILEINFO, after its signature). version.dll goes through the
// loader, which gives back the running program for its own path: the
// watchman would read its own version, not that of the file an installer
// put there.
std::string versaoNosBytes(std::string_view caminho) {
  const HANDLE f = CreateFileW(largo(caminho).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
  if (f == INVALID_HANDLE_VALUE) return "";
  std::string bytes;
  LARGE_INTEGER tamanho;
  // Ours is a few hundred KB; anything past 64 MB is not ours to read.
  if (GetFileSizeEx(f, &tamanho) && tamanho.QuadPart > 0 && tamanho.QuadPart < (64 << 20)) {
    bytes.resize(static_cast<size_t>(tamanho.QuadPart));
    DWORD lidos = 0;
    if (!ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &lidos, nullptr)) lidos = 0;
    bytes.resize(lidos);
  }
  CloseHandle(f);
  // The block's key, then padding to four bytes, then the signature
  // 0xFEEF04BD: both together, so that a copy of either alone (this very
  // code holds them) is not taken for the block.
  const std::u16string_view chave = u"VS_VERSION_INFO";
  const std::string_view chaveEmBytes(reinterpret_cast<const char*>(chave.data()), chave.size() * 2);
  const std::string_view assinatura("\xBD\x04\xEF\xFE", 4);
  for (size_t onde = bytes.find(chaveEmBytes); onde != std::string::npos; onde = bytes.find(chaveEmBytes, onde + 1)) {
    const size_t fim = onde + chaveEmBytes.size() + 2;  // its NUL
    for (size_t valor = fim; valor <= fim + 2 && valor + 16 <= bytes.size(); valor += 2) {
      if (bytes.compare(valor, 4, assinatura) != 0) continue;
      DWORD ms, ls;  // after the signature and the structure's version
      std::memcpy(&ms, bytes.data() + valor + 8, 4);
      std::memcpy(&ls, bytes.data() + valor + 12, 4);
      return textoDaVersao(ms, ls);
    }
  }
  return "";
}

}  // namespace

ValorRegistro lerRegistroDaMaquina(std::string_view chave, std::string_view nome) {
  const std::wstring c = largo(chave), n = largo(nome);
  // A 64-bit process reads the 64-bit view, where the package writes.
  const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  const auto ausente = [](LSTATUS r) { return r == ERROR_FILE_NOT_FOUND || r == ERROR_PATH_NOT_FOUND; };
  // A value that grows between the two calls is read again.
  for (int vez = 0; vez < 4; ++vez) {
    DWORD tamanho = 0;
    LSTATUS r = RegGetValueW(HKEY_LOCAL_MACHINE, c.c_str(), n.c_str(), flags, nullptr, nullptr, &tamanho);
    if (r != ERROR_SUCCESS) return {false, "", !ausente(r)};
    std::wstring valor(tamanho / sizeof(wchar_t) + 1, L'\0');
    tamanho = static_cast<DWORD>(valor.size() * sizeof(wchar_t));
    r = RegGetValueW(HKEY_LOCAL_MACHINE, c.c_str(), n.c_str(), flags, nullptr, valor.data(), &tamanho);
    if (r == ERROR_MORE_DATA) continue;
    if (r != ERROR_SUCCESS) return {false, "", !ausente(r)};
    return {true, estreito(valor.c_str(), wcslen(valor.c_str()))};
  }
  return {false, "", true};
}

std::string versaoDoArquivo(std::string_view caminho) {
  using Tamanho = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
  using Ler = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
  using Consultar = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
  // Looked up once: the watchman reads its file's version for months.
  static const auto tamanhoDoBloco = daDll<Tamanho>(L"version.dll", "GetFileVersionInfoSizeW");
  static const auto lerBloco = daDll<Ler>(L"version.dll", "GetFileVersionInfoW");
  static const auto consultar = daDll<Consultar>(L"version.dll", "VerQueryValueW");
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
  return textoDaVersao(fixo->dwFileVersionMS, fixo->dwFileVersionLS);
}

Pacote lerPacote() {
  Pacote pacote;
  const ValorRegistro edicao = lerRegistroDaMaquina(kChaveDoPacote, "Edicao");
  const ValorRegistro argumentos = lerRegistroDaMaquina(kChaveDoPacote, "Argumentos");
  const ValorRegistro vigia = lerRegistroDaMaquina(kChaveDoPacote, "Vigia");
  const ValorRegistro tela = lerRegistroDaMaquina(kChaveDoPacote, "Tela");
  const ValorRegistro renovar = lerRegistroDaMaquina(kChaveDoPacote, "Renovar");
  const ValorRegistro ocioso = lerRegistroDaMaquina(kChaveDoPacote, "Ocioso");
  pacote.legivel =
      !edicao.falhou && !argumentos.falhou && !vigia.falhou && !tela.falhou && !renovar.falhou && !ocioso.falhou;
  if (!edicao.existe || edicao.texto.empty()) return pacote;
  pacote.instalado = true;
  pacote.edicao = edicao.texto;
  pacote.temArgumentos = argumentos.existe;
  pacote.argumentos = argumentos.texto;
  pacote.vigia = vigia.texto != "0";
  pacote.tela = tela.texto != "0";
  pacote.temRenovar = renovar.existe;
  pacote.renovar = renovar.texto;
  pacote.temOcioso = ocioso.existe;
  pacote.ocioso = ocioso.texto;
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

IdentidadeArquivo identidadeDe(std::string_view caminho, const IdentidadeArquivo& anterior) {
  IdentidadeArquivo id;
  WIN32_FILE_ATTRIBUTE_DATA dados;
  if (!GetFileAttributesExW(largo(caminho).c_str(), GetFileExInfoStandard, &dados) ||
      (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return id;
  id.existe = true;
  id.tamanho = (static_cast<unsigned long long>(dados.nFileSizeHigh) << 32) | dados.nFileSizeLow;
  id.escrita = (static_cast<unsigned long long>(dados.ftLastWriteTime.dwHighDateTime) << 32) |
               dados.ftLastWriteTime.dwLowDateTime;
  const bool mesmo = anterior.existe && anterior.tamanho == id.tamanho && anterior.escrita == id.escrita;
  id.versao = mesmo ? anterior.versao : versaoNosBytes(caminho);
  return id;
}

bool instaladorAtivo() { return mutexExiste(L"Global\\_MSIExecute"); }
