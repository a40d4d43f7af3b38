// The kiosk browser's page processes: Chromium runs each page in a child
// process of its own file with "--type=renderer" on its command line. One
// that crashes leaves the page dead while the browser and its window stay.
// They are looked for in a process snapshot: a job object would see each
// start at once, but the browser would have to be started inside it, and
// Chromium's sandbox puts its children in jobs of its own.

#include "sistema_vigia.h"
#include "sistema_vigia_windows.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>

namespace {

bool ler(HANDLE h, const void* onde, void* para, SIZE_T quanto) {
  SIZE_T lidos = 0;
  return ReadProcessMemory(h, onde, para, quanto, &lidos) && lidos == quanto;
}

// The process's command line, read from its own memory: Windows gives it no
// other way to a process of the same user (and Wine does not answer
// ProcessCommandLineInformation). Empty when it cannot be read.
std::wstring linhaDe(HANDLE h) {
  using Consulta = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  static const auto consultar = daDll<Consulta>(L"ntdll.dll", "NtQueryInformationProcess");
  PROCESS_BASIC_INFORMATION basica = {};
  if (!consultar || consultar(h, ProcessBasicInformation, &basica, sizeof basica, nullptr) < 0 ||
      !basica.PebBaseAddress)
    return {};
  PRTL_USER_PROCESS_PARAMETERS parametros = nullptr;
  UNICODE_STRING linha = {};
  if (!ler(h, reinterpret_cast<const char*>(basica.PebBaseAddress) + offsetof(PEB, ProcessParameters), &parametros,
           sizeof parametros) ||
      !parametros ||
      !ler(h, reinterpret_cast<const char*>(parametros) + offsetof(RTL_USER_PROCESS_PARAMETERS, CommandLine), &linha,
           sizeof linha) ||
      !linha.Buffer || linha.Length == 0 || linha.Length > 65534)
    return {};
  std::wstring texto(linha.Length / sizeof(wchar_t), L'\0');
  return ler(h, linha.Buffer, texto.data(), linha.Length) ? texto : std::wstring();
}

}  // namespace

std::string imagemDe(HANDLE h) {
  std::wstring caminho(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = static_cast<DWORD>(caminho.size());
    if (QueryFullProcessImageNameW(h, 0, caminho.data(), &n)) return estreito(caminho.data(), n);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || caminho.size() > 32768) return {};
    caminho.resize(caminho.size() * 2);
  }
}

void buscarRenderizadores(Acompanhamento& a) {
  const HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (foto == INVALID_HANDLE_VALUE) return;
  std::vector<std::pair<unsigned long, unsigned long long>> vistos;
  PROCESSENTRY32W p = {};
  p.dwSize = sizeof p;
  for (BOOL tem = Process32FirstW(foto, &p); tem; tem = Process32NextW(foto, &p)) {
    if (p.th32ParentProcessID != a.processo) continue;
    const HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, p.th32ProcessID);
    if (!h) continue;
    const std::pair<unsigned long, unsigned long long> quem = {p.th32ProcessID, momentoDeCriacao(h)};
    // A parent's id may have been taken by another process since: only a
    // child created after the browser is its. One that ended before it was
    // seen cannot be told apart: its command line went with it.
    if (std::find(a.vistos.begin(), a.vistos.end(), quem) != a.vistos.end() || quem.second < a.criacao ||
        WaitForSingleObject(h, 0) != WAIT_TIMEOUT) {
      if (quem.second >= a.criacao) vistos.push_back(quem);
      CloseHandle(h);
      continue;
    }
    // Judged once what it is can be read (a child still being made has no
    // command line yet), and once there is room to follow it: until then it
    // is looked at again.
    std::wstring linha;
    std::string imagem;
    if (a.renderizadores.size() >= kMaisRenderizadores || (linha = linhaDe(h)).empty() ||
        (imagem = imagemDe(h)).empty()) {
      CloseHandle(h);
      continue;
    }
    vistos.push_back(quem);
    // The kiosk's pages, not an extension's or a component's (which run as
    // renderers too, and whose end leaves the page as it is).
    const bool renderizador = _wcsicmp(largo(imagem).c_str(), largo(a.imagem).c_str()) == 0 &&
                              linha.find(L" --type=renderer") != std::wstring::npos &&
                              linha.find(L" --extension-process") == std::wstring::npos;
    if (renderizador) a.renderizadores.push_back(reinterpret_cast<std::uintptr_t>(h));
    else CloseHandle(h);
  }
  CloseHandle(foto);
  // Only the children that still run are remembered: months of pages
  // would otherwise grow the list.
  a.vistos = vistos;
}
