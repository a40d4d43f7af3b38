// The restart gap, from the Windows side: the time from a browser's own end
// to the next start of the browser, as the stand-in browser records both on
// the performance counter. Measured for the watchman after a crash that
// ends a run of a minute, and after a person's close (each starts again at
// once), and, for each, for the bare supervisor, which does nothing but
// start, wait on the handle and start again, with the same runs and ends.
//
//   reinicio LONGAS CURTAS [--set NOME=VALOR]... -- VIGIA SUPERVISOR NAVEGADOR PASTA
//
// LONGAS gaps after runs of a minute, CURTAS after a person's close of a
// run of 1.5 s; PASTA, a folder for the records, is made if missing. Prints,
// per case, the minimum, median and maximum gap, and the watchman's median
// against the bare supervisor's.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "ambiente_windows.h"

namespace {

// Past the minute after which the watchman starts again at once, with a margin.
constexpr unsigned kLonga = 60500;
// Long enough for the watchman to find the browser (it looks four times a
// second) and wait on it before it ends.
constexpr unsigned kCurta = 1500;

struct Caso {
  const wchar_t* nome;
  const wchar_t* pasta;
  bool vigia;
  unsigned duracao;       // ms of each run
  const wchar_t* status;  // the crash's status; nullptr: the windows closed, status 0
};

struct Momentos {
  DWORD processo;
  long long inicio, fim;  // microseconds; fim 0 while it runs
};

std::wstring vigia, supervisor, navegador, raiz;
AmbienteWindows base;

HANDLE iniciar(std::wstring linha, std::wstring& ambiente) {
  STARTUPINFOW inicio = {};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION processo = {};
  if (!CreateProcessW(nullptr, linha.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, ambiente.data(),
                      nullptr, &inicio, &processo)) {
    std::fwprintf(stderr, L"cannot start %ls: %lu\n", linha.c_str(), GetLastError());
    ExitProcess(1);
  }
  CloseHandle(processo.hThread);
  return processo.hProcess;
}

std::vector<Momentos> ler(const std::wstring& pasta) {
  std::vector<Momentos> lidos;
  WIN32_FIND_DATAW achado;
  const HANDLE busca = FindFirstFileW((pasta + L"\\momentos-*.txt").c_str(), &achado);
  if (busca == INVALID_HANDLE_VALUE) return lidos;
  do {
    const HANDLE h = CreateFileW((pasta + L"\\" + achado.cFileName).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE) continue;
    wchar_t texto[128] = {};
    DWORD lido = 0;
    ReadFile(h, texto, sizeof texto - sizeof(wchar_t), &lido, nullptr);
    CloseHandle(h);
    Momentos m = {};
    if (std::swscanf(texto, L"%lu %lld %lld", &m.processo, &m.inicio, &m.fim) >= 2) lidos.push_back(m);
  } while (FindNextFileW(busca, &achado));
  FindClose(busca);
  std::sort(lidos.begin(), lidos.end(), [](const Momentos& a, const Momentos& b) { return a.inicio < b.inicio; });
  return lidos;
}

// How many starts so far: names only, cheap, as it runs beside the gaps.
size_t contar(const std::wstring& pasta) {
  size_t n = 0;
  WIN32_FIND_DATAW achado;
  const HANDLE busca = FindFirstFileW((pasta + L"\\momentos-*.txt").c_str(), &achado);
  if (busca == INVALID_HANDLE_VALUE) return 0;
  do ++n;
  while (FindNextFileW(busca, &achado));
  FindClose(busca);
  return n;
}

void esvaziar(const std::wstring& pasta) {
  CreateDirectoryW(raiz.c_str(), nullptr);
  CreateDirectoryW(pasta.c_str(), nullptr);
  WIN32_FIND_DATAW achado;
  const HANDLE busca = FindFirstFileW((pasta + L"\\*.txt").c_str(), &achado);
  if (busca == INVALID_HANDLE_VALUE) return;
  do DeleteFileW((pasta + L"\\" + achado.cFileName).c_str());
  while (FindNextFileW(busca, &achado));
  FindClose(busca);
}

// The browser still running when a case is over: ended by its id, once its
// program is known to be the stand-in (Wine reuses process ids).
void encerrarRestantes(const std::wstring& pasta) {
  const std::wstring nome = navegador.substr(navegador.find_last_of(L'\\') + 1);
  for (const Momentos& m : ler(pasta)) {
    if (m.fim) continue;
    const HANDLE h = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, m.processo);
    if (!h) continue;
    wchar_t caminho[MAX_PATH];
    DWORD tamanho = MAX_PATH;
    if (QueryFullProcessImageNameW(h, 0, caminho, &tamanho) && tamanho >= nome.size() &&
        _wcsicmp(caminho + tamanho - nome.size(), nome.c_str()) == 0) {
      TerminateProcess(h, 1);
      WaitForSingleObject(h, 10000);
    }
    CloseHandle(h);
  }
}

struct Medida {
  std::vector<double> intervalos;  // ms, oldest first
  int semFim = 0;  // starts before the last that never ended by themselves: handed over, or failed
};

// A case under way: the watchman or the bare supervisor, started and
// starting the stand-in until it has made `inicios` starts.
struct Execucao {
  const Caso* caso;
  std::wstring pasta;
  size_t inicios;
  ULONGLONG limite;
  HANDLE processo;
};

Execucao comecar(const Caso& caso, int amostras) {
  Execucao e = {&caso, raiz + L"\\" + caso.pasta, static_cast<size_t>(amostras) + 1, 0, nullptr};
  esvaziar(e.pasta);
  AmbienteWindows variaveis = base;
  variaveis.definir(L"GRAVADOR_PASTA=" + e.pasta);
  variaveis.definir(L"NAVEGADOR_FIM_APOS=" + std::to_wstring(caso.duracao));
  if (caso.status) variaveis.definir(std::wstring(L"NAVEGADOR_FIM_STATUS=") + caso.status);
  else variaveis.remover(L"NAVEGADOR_FIM_STATUS");
  std::wstring ambiente = variaveis.bloco();
  // Room for a few seconds of back-off too, should the watchman take a run for a failure.
  e.limite = GetTickCount64() + e.inicios * (caso.duracao + 15000ULL) + 30000;
  e.processo = caso.vigia ? iniciar(L"\"" + vigia + L"\"", ambiente)
                          : iniciar(L"\"" + supervisor + L"\" " + std::to_wstring(e.inicios) + L" \"" + navegador +
                                        L"\" \"--user-data-dir=" + e.pasta + L"\\perfil\" --kiosk",
                                    ambiente);
  return e;
}

// Waits for the case's starts, stops it and the browser it left, and reads its gaps.
Medida terminar(const Execucao& e) {
  while (contar(e.pasta) < e.inicios && GetTickCount64() < e.limite &&
         WaitForSingleObject(e.processo, 500) == WAIT_TIMEOUT) {}
  if (e.caso->vigia) {
    std::wstring ambiente = base.bloco();
    const HANDLE parar = iniciar(L"\"" + vigia + L"\" parar", ambiente);
    WaitForSingleObject(parar, 60000);
    CloseHandle(parar);
    WaitForSingleObject(e.processo, 60000);
  } else {
    TerminateProcess(e.processo, 1);
    WaitForSingleObject(e.processo, 10000);
  }
  CloseHandle(e.processo);
  encerrarRestantes(e.pasta);

  const std::vector<Momentos> momentos = ler(e.pasta);
  Medida medida;
  for (size_t i = 0; i + 1 < momentos.size() && medida.intervalos.size() + 1 < e.inicios; ++i) {
    if (momentos[i].fim) medida.intervalos.push_back((momentos[i + 1].inicio - momentos[i].fim) / 1000.0);
    else ++medida.semFim;
  }
  return medida;
}

void somar(Medida& total, const Medida& parte) {
  total.intervalos.insert(total.intervalos.end(), parte.intervalos.begin(), parte.intervalos.end());
  total.semFim += parte.semFim;
}

double mediana(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const int longas = _wtoi(argv[1]), curtas = _wtoi(argv[2]);
  int i = 3;
  for (; i + 1 < argc && std::wstring(argv[i]) == L"--set"; i += 2) base.definir(argv[i + 1]);
  if (i + 4 >= argc || std::wstring(argv[i]) != L"--") return 2;
  vigia = argv[i + 1];
  supervisor = argv[i + 2];
  navegador = argv[i + 3];
  raiz = argv[i + 4];

  // Each watchman case after the bare supervisor's with the same end and run.
  const Caso casos[] = {
      {L"bare supervisor, crash after a run of a minute", L"nu-longa", false, kLonga, L"1"},
      {L"watchman, crash after a run of a minute", L"vigia-longa", true, kLonga, L"1"},
      {L"bare supervisor, browser closed (status 0)", L"nu-fechado", false, kCurta, nullptr},
      {L"watchman, after a person's close", L"vigia-pessoa", true, kCurta, nullptr},
  };
  constexpr int kCasos = sizeof casos / sizeof casos[0];
  Medida medidas[kCasos];

  // The long runs side by side, half a run apart, so that each gap falls in
  // the other's quiet middle: a minute each instead of two.
  if (longas > 0) {
    const Execucao nu = comecar(casos[0], longas);
    Sleep(kLonga / 2);
    const Execucao v = comecar(casos[1], longas);
    somar(medidas[0], terminar(nu));
    somar(medidas[1], terminar(v));
  }
  // The short ones in turns, blocks of about five, so that a load that comes
  // and goes weighs on both.
  const int rodadas = std::max(1, (curtas + 4) / 5);
  for (int r = 0; r < rodadas; ++r) {
    const int amostras = curtas * (r + 1) / rodadas - curtas * r / rodadas;
    if (amostras <= 0) continue;
    for (int k = 2; k < kCasos; ++k) somar(medidas[k], terminar(comecar(casos[k], amostras)));
  }

  std::printf("%-48s %26s %8s %9s\n", "restart gap, browser's end to next start", "ms (min/median/max)", "samples",
              "to bare");
  double nu = 0;
  bool cumprida = true;
  for (int k = 0; k < kCasos; ++k) {
    const Caso& caso = casos[k];
    const std::vector<double>& intervalos = medidas[k].intervalos;
    if ((caso.duracao == kLonga ? longas : curtas) <= 0) continue;
    std::printf("%-48ls ", caso.nome);
    if (intervalos.empty()) {
      std::printf("%26s\n", "no gap measured");
      cumprida = false;
      continue;
    }
    const double m = mediana(intervalos);
    std::printf("%8.1f %8.1f %8.1f %8zu", *std::min_element(intervalos.begin(), intervalos.end()), m,
                *std::max_element(intervalos.begin(), intervalos.end()), intervalos.size());
    if (caso.vigia && nu > 0) {
      std::printf(" %9.3f", m / nu);
      cumprida = cumprida && m <= 1.25 * nu;
    }
    std::printf("\n");
    if (caso.duracao == kLonga) {
      std::printf("  each:");
      for (double g : intervalos) std::printf(" %.1f", g);
      std::printf("\n");
    }
    if (medidas[k].semFim)
      std::printf("  %d start(s) never ended by themselves (a hand-over to a browser on its way out?)\n",
                  medidas[k].semFim);
    if (!caso.vigia) nu = m;
  }
  std::printf("goal: the watchman's median gap within 1.25 x the bare supervisor's: %s\n",
              cumprida ? "met" : "NOT met");
  return 0;
}
