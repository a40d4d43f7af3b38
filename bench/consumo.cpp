// The watchman's idle cost, from the Windows side: it starts the watchman
// (which starts the stand-in browser), lets it settle, and reads its CPU
// time and private memory at the start and the end of a minute of watching;
// then runs the launcher once on the same scene and reads its peak private
// memory, for comparison. Ends the watchman and the browser.
//
//   consumo SEGUNDOS [--set NOME=VALOR]... -- VIGIA LANCADOR

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "ambiente_windows.h"

namespace {

double ms(const FILETIME& f) { return (static_cast<ULONGLONG>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 1e4; }

PROCESS_INFORMATION iniciar(const std::wstring& programa, const std::wstring& argumentos, std::wstring& ambiente) {
  std::wstring linha = L"\"" + programa + L"\"" + argumentos;
  STARTUPINFOW inicio = {};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION processo = {};
  if (!CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      ambiente.data(), nullptr, &inicio, &processo)) {
    std::fwprintf(stderr, L"cannot start %ls: %lu\n", programa.c_str(), GetLastError());
    ExitProcess(1);
  }
  return processo;
}

struct Consumo {
  double cpu;           // ms
  SIZE_T privada, pico;  // bytes
};

Consumo ler(HANDLE processo) {
  FILETIME criado, saiu, nucleo, usuario;
  GetProcessTimes(processo, &criado, &saiu, &nucleo, &usuario);
  PROCESS_MEMORY_COUNTERS m = {};
  GetProcessMemoryInfo(processo, &m, sizeof m);
  // The commit charge: private memory, which Wine reports here and not in PrivateUsage.
  return {ms(nucleo) + ms(usuario), m.PagefileUsage, m.PeakPagefileUsage};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const DWORD segundos = static_cast<DWORD>(_wtoi(argv[1]));
  AmbienteWindows variaveis;
  int i = 2;
  for (; i + 1 < argc && std::wstring(argv[i]) == L"--set"; i += 2) variaveis.definir(argv[i + 1]);
  if (i + 2 >= argc || std::wstring(argv[i]) != L"--") return 2;
  const std::wstring vigia = argv[i + 1], lancador = argv[i + 2];
  std::wstring ambiente = variaveis.bloco();

  const PROCESS_INFORMATION v = iniciar(vigia, L"", ambiente);
  Sleep(5000);  // the browser up and watched
  const Consumo antes = ler(v.hProcess);
  Sleep(segundos * 1000);
  const Consumo depois = ler(v.hProcess);

  // Wine reports nothing of an ended process: the launcher is read while it
  // runs, as often as possible, and the largest reading kept.
  const PROCESS_INFORMATION l = iniciar(lancador, L"", ambiente);
  SIZE_T picoLancador = 0;
  while (WaitForSingleObject(l.hProcess, 0) == WAIT_TIMEOUT) {
    const Consumo agora = ler(l.hProcess);
    if (agora.pico > picoLancador) picoLancador = agora.pico;
  }

  const PROCESS_INFORMATION parar = iniciar(vigia, L" parar", ambiente);
  WaitForSingleObject(parar.hProcess, 60000);
  WaitForSingleObject(v.hProcess, 60000);

  std::printf("watchman over %lu s of watching: CPU time %.1f ms -> %.1f ms (+%.1f ms)\n", segundos, antes.cpu,
              depois.cpu, depois.cpu - antes.cpu);
  std::printf("watchman private memory: %.0f KB -> %.0f KB (peak %.0f KB)\n", antes.privada / 1024.0,
              depois.privada / 1024.0, depois.pico / 1024.0);
  std::printf("launcher, one start on the same scene: peak private memory %.0f KB\n", picoLancador / 1024.0);
  return 0;
}
