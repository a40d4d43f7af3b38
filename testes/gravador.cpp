// A recording stand-in for the programs that the launcher starts (the
// browser, rundll32) and for the command-line round trip: it writes what the
// system's CommandLineToArgvW gives it, then, if asked, stays running.
//
// Environment: GRAVADOR_ARQUIVO, the file to write (else
// <name>-<pid>.bin in the folder GRAVADOR_PASTA); GRAVADOR_ESPERAR=1, stay until a file "liberar"
// appears beside the record (at most a minute), then leave "<record>.fim";
// before that, it waits for the process that started it to end (at most
// 15 s, a bound that no launcher that ends at once comes near) and leaves
// "<record>.pai" holding "terminou" or "vivo";
// GRAVADOR_VAZAR=<handle number>, first write "vazou" to that handle, which
// reaches its pipe only if the handle was inherited.
// The record is UTF-16LE: this program's path, then each argument after its
// own name, each ended by a NUL. It appears whole or not at all.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdint>
#include <string>

#include "registro_windows.h"

namespace {

bool existe(const std::wstring& caminho) { return GetFileAttributesW(caminho.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether the process that started this one ends within `ms`; one already
// gone counts as ended.
bool paiTermina(DWORD ms) {
  DWORD pai = 0;
  const HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W p = {};
  p.dwSize = sizeof p;
  for (BOOL ok = Process32FirstW(foto, &p); ok; ok = Process32NextW(foto, &p))
    if (p.th32ProcessID == GetCurrentProcessId()) pai = p.th32ParentProcessID;
  CloseHandle(foto);
  const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pai);
  if (!h) return true;
  const bool terminou = WaitForSingleObject(h, ms) == WAIT_OBJECT_0;
  CloseHandle(h);
  return terminou;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring conteudo = registroDoInicio(argumentosProprios());

  const std::wstring vazar = ambiente(L"GRAVADOR_VAZAR");
  if (!vazar.empty()) {
    DWORD escritos;
    const auto h = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::stoull(vazar)));
    WriteFile(h, "vazou", 5, &escritos, nullptr);
  }

  std::wstring arquivo = ambiente(L"GRAVADOR_ARQUIVO");
  if (arquivo.empty()) {
    const std::wstring pasta = ambiente(L"GRAVADOR_PASTA");
    if (pasta.empty()) return 1;
    arquivo = arquivoDoRegistro(pasta);
  }
  escrever(arquivo, conteudo);

  if (ambiente(L"GRAVADOR_ESPERAR") == L"1") {
    escrever(arquivo + L".pai", paiTermina(15000) ? L"terminou" : L"vivo");
    const std::wstring liberar = arquivo.substr(0, arquivo.find_last_of(L'\\') + 1) + L"liberar";
    for (int i = 0; i < 1200 && !existe(liberar); ++i) Sleep(50);
    escrever(arquivo + L".fim", L"");
  }
  return 0;
}
