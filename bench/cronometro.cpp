// Times programs from the Windows side, so that Wine's own start of the
// runner is not in the figures: each run is one CreateProcessW and a wait,
// timed with QueryPerformanceCounter, its CPU time read with GetProcessTimes.
//
//   cronometro PARES [--set NOME=VALOR]... -- BASE PROGRAMA...
//
// Runs the programs in turn (BASE, then each other) PARES times after a
// warm-up, with the environment given, and prints, for each, the minimum,
// median and maximum wall and CPU time, and the median of its ratios to BASE
// in the same round.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ambiente_windows.h"

namespace {

struct Medida {
  double parede, cpu;  // milliseconds
};

double ms(const FILETIME& f) { return (static_cast<ULONGLONG>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 1e4; }

Medida medir(const std::wstring& programa, std::wstring& ambiente) {
  std::wstring linha = L"\"" + programa + L"\"";
  STARTUPINFOW inicio = {};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION processo;
  LARGE_INTEGER freq, antes, depois;
  QueryPerformanceFrequency(&freq);
  QueryPerformanceCounter(&antes);
  if (!CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      ambiente.data(), nullptr, &inicio, &processo)) {
    std::fwprintf(stderr, L"cannot start %ls: %lu\n", programa.c_str(), GetLastError());
    ExitProcess(1);
  }
  WaitForSingleObject(processo.hProcess, INFINITE);
  QueryPerformanceCounter(&depois);
  FILETIME criado, saiu, nucleo, usuario;
  GetProcessTimes(processo.hProcess, &criado, &saiu, &nucleo, &usuario);
  CloseHandle(processo.hThread);
  CloseHandle(processo.hProcess);
  return {(depois.QuadPart - antes.QuadPart) * 1000.0 / freq.QuadPart, ms(nucleo) + ms(usuario)};
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const int pares = _wtoi(argv[1]);
  AmbienteWindows variaveis;
  int i = 2;
  for (; i + 1 < argc && std::wstring(argv[i]) == L"--set"; i += 2) variaveis.definir(argv[i + 1]);
  if (i >= argc || std::wstring(argv[i]) != L"--") return 2;
  const std::vector<std::wstring> programas(argv + i + 1, argv + argc);
  std::wstring ambiente = variaveis.bloco();

  for (int aquecer = 0; aquecer < 3; ++aquecer)
    for (const auto& p : programas) medir(p, ambiente);
  std::vector<std::vector<Medida>> medidas(programas.size());
  for (int r = 0; r < pares; ++r)
    for (size_t k = 0; k < programas.size(); ++k) medidas[k].push_back(medir(programas[k], ambiente));

  std::printf("%-34s %27s %27s %17s\n", "program", "wall ms (min/median/max)", "CPU ms (min/median/max)",
              "ratio wall / CPU");
  for (size_t k = 0; k < programas.size(); ++k) {
    std::vector<double> parede, cpu, razaoParede, razaoCpu;
    for (int r = 0; r < pares; ++r) {
      parede.push_back(medidas[k][r].parede);
      cpu.push_back(medidas[k][r].cpu);
      razaoParede.push_back(medidas[k][r].parede / medidas[0][r].parede);
      if (medidas[0][r].cpu > 0) razaoCpu.push_back(medidas[k][r].cpu / medidas[0][r].cpu);
    }
    std::wstring nome = programas[k].substr(programas[k].find_last_of(L'\\') + 1);
    std::printf("%-34ls %8.2f %8.2f %8.2f   %8.2f %8.2f %8.2f   %7.3f %7.3f\n", nome.c_str(),
                *std::min_element(parede.begin(), parede.end()), mediana(parede),
                *std::max_element(parede.begin(), parede.end()), *std::min_element(cpu.begin(), cpu.end()),
                mediana(cpu), *std::max_element(cpu.begin(), cpu.end()), mediana(razaoParede),
                razaoCpu.empty() ? 0.0 : mediana(razaoCpu));
  }
  return 0;
}
