// What the recording stand-ins share: reading the environment, and writing a
// record that appears whole or not at all.
#ifndef VESTRANO_REGISTRO_WINDOWS_H_
#define VESTRANO_REGISTRO_WINDOWS_H_

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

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

inline std::wstring programaProprio() {
  wchar_t proprio[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, proprio, MAX_PATH);
  return std::wstring(proprio, n);
}

// The arguments after the program's name, as the system's CommandLineToArgvW reads them.
inline std::vector<std::wstring> argumentosProprios() {
  int total = 0;
  wchar_t** lidos = CommandLineToArgvW(GetCommandLineW(), &total);
  std::vector<std::wstring> argumentos(lidos + (total > 0 ? 1 : 0), lidos + total);
  LocalFree(lidos);
  return argumentos;
}

// The record of a start: this program's path, then each argument, each ended by a NUL.
inline std::wstring registroDoInicio(const std::vector<std::wstring>& argumentos) {
  std::wstring conteudo = programaProprio() + L'\0';
  for (const std::wstring& a : argumentos) conteudo += a + L'\0';
  return conteudo;
}

// Where the record goes in `pasta`: "<program's file name>-<process id>.bin".
inline std::wstring arquivoDoRegistro(const std::wstring& pasta) {
  const std::wstring proprio = programaProprio();
  return pasta + L"\\" + proprio.substr(proprio.find_last_of(L'\\') + 1) + L"-" +
         std::to_wstring(GetCurrentProcessId()) + L".bin";
}

#endif  // VESTRANO_REGISTRO_WINDOWS_H_
