// A stand-in for the watchman's next version, put at its path for the
// hand-over's hard cases. It takes the names that a watchman of its edition
// takes (the mutex Local\Vestrano-Vigia-<edition>), and, by the environment
// (which it inherits from the watchman that starts it):
//   SUCESSOR_MODO=EDICAO  its edition (the watchman's own when unset);
//   SUCESSOR_ATRASO=MS    takes the names only MS ms after it starts, as a
//                         watchman slow to start on a loaded PC;
//   SUCESSOR_MORRE=1      dies 300 ms after taking them, as a crash does
//                         (status 0xC0000005).
// Otherwise it keeps them until it is ended. Once it holds them it writes
// "sucessor-<pid>.txt" in GRAVADOR_PASTA.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "configuracao.h"
#include "registro_windows.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::wstring modo = ambiente(L"SUCESSOR_MODO");
  if (modo.empty()) {
    const std::string_view proprio = configuracao::modo;
    modo.assign(proprio.begin(), proprio.end());
  }
  const std::wstring atraso = ambiente(L"SUCESSOR_ATRASO");
  if (!atraso.empty()) Sleep(std::wcstoul(atraso.c_str(), nullptr, 10));
  const HANDLE nomes = CreateMutexW(nullptr, FALSE, (L"Local\\Vestrano-Vigia-" + modo).c_str());
  if (!nomes || GetLastError() == ERROR_ALREADY_EXISTS) return 2;
  const std::wstring pasta = ambiente(L"GRAVADOR_PASTA");
  if (!pasta.empty())
    escrever(pasta + L"\\sucessor-" + std::to_wstring(GetCurrentProcessId()) + L".txt", modo);
  if (ambiente(L"SUCESSOR_MORRE") == L"1") {
    Sleep(300);
    TerminateProcess(GetCurrentProcess(), 0xC0000005);
  }
  Sleep(INFINITE);
  return 0;
}
