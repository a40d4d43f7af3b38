// What the recording stand-ins share: reading the environment, and writing a
// record that appears whole or not at all.
#ifndef VESTRANO_REGISTRO_WINDOWS_H_
#define VESTRANO_REGISTRO_WINDOWS_H_

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

inline std::wstring ambiente(const wchar_t* nome) {
  wchar_t valor[4096];
  const DWORD n = GetEnvironmentVariableW(nome, valor, 4096);
  return n > 0 && n < 4096 ? std::wstring(valor, n) : std::wstring();
}

inline void escrever(const std::wstring& caminho, const std::wstring& conteudo) {
  const std::wstring temporario = caminho + L".tmp";
  const HANDLE h = CreateFileW(temporario.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD escritos;
  WriteFile(h, conteudo.data(), static_cast<DWORD>(conteudo.size() * sizeof(wchar_t)), &escritos, nullptr);
  CloseHandle(h);
  MoveFileExW(temporario.c_str(), caminho.c_str(), MOVEFILE_REPLACE_EXISTING);
}

#endif  // VESTRANO_REGISTRO_WINDOWS_H_
