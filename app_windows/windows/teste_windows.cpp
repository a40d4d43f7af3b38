#include "teste_windows.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

std::string utf8(const wchar_t* w, size_t n) {
  return paraUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(w), n));
}

std::string pastaDoExecutavel() {
  wchar_t caminho[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, caminho, MAX_PATH);
  const std::string s = utf8(caminho, n);
  return s.substr(0, s.find_last_of('\\'));
}

}  // namespace

std::string pastaTemporaria() {
  wchar_t base[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, base);
  // Process ids are reused, and earlier runs leave their folders: take the first free name.
  for (unsigned i = GetTickCount();; ++i) {
    const std::string pasta = utf8(base, n) + "vestrano-teste " + std::to_string(i) + " ç";
    if (CreateDirectoryW(largo(pasta).c_str(), nullptr)) return pasta;
  }
}

void escreverArquivo(const std::string& caminho, const std::string& conteudo) {
  const HANDLE h = CreateFileW(largo(caminho).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD escritos;
  WriteFile(h, conteudo.data(), static_cast<DWORD>(conteudo.size()), &escritos, nullptr);
  CloseHandle(h);
}

std::string gravador() { return pastaDoExecutavel() + "\\gravador.exe"; }

std::vector<std::u16string> lerRegistro(const std::string& caminho) {
  const std::wstring w = largo(caminho);
  std::u16string conteudo;
  // The file may be there but still held by the program that renames it into place.
  for (int i = 0; i < 400 && conteudo.empty(); ++i) {
    const HANDLE h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      Sleep(50);
      continue;
    }
    conteudo.resize(GetFileSize(h, nullptr) / 2);
    DWORD lidos;
    if (!ReadFile(h, conteudo.data(), static_cast<DWORD>(conteudo.size() * 2), &lidos, nullptr)) conteudo.clear();
    CloseHandle(h);
  }
  std::vector<std::u16string> partes;
  for (size_t inicio = 0, fim; (fim = conteudo.find(u'\0', inicio)) != std::u16string::npos; inicio = fim + 1)
    partes.push_back(conteudo.substr(inicio, fim - inicio));
  return partes;
}
