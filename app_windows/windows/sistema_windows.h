#ifndef VESTRANO_SISTEMA_WINDOWS_H_
#define VESTRANO_SISTEMA_WINDOWS_H_

// The platform layer's seams on Windows, for its own tests: the steps that
// can fail on their own are handed in, so that a test can make each fail.

#include "privado_windows.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "sistema.h"

// Texts between UTF-8 and the system's UTF-16, for the platform's files.
std::wstring largo(std::string_view utf8);
std::string estreito(const wchar_t* texto, size_t tamanho);

struct PassosInicio {
  // The null device, opened inheritable; INVALID_HANDLE_VALUE on failure.
  HANDLE (*abrirNulo)();
  // Sets up `lista` (of `tamanho` bytes) so that the child inherits only
  // `*herdado`; false, with nothing left to undo, on failure.
  bool (*limitarHeranca)(LPPROC_THREAD_ATTRIBUTE_LIST lista, SIZE_T tamanho, HANDLE* herdado);
};
extern const PassosInicio kPassosDoSistema;

// iniciarPrograma with these steps. When either fails the child inherits no
// handle at all, never every inheritable handle of ours; it still starts.
// With `manter`, the child's process handle is handed over there instead of
// closed (the caller closes it).
std::string iniciarPrograma(std::string_view programa, const std::vector<std::string>& argumentos,
                            const PassosInicio& passos, Processo* iniciado = nullptr, HANDLE* manter = nullptr);

// When a process was created (FILETIME units); 0 when it cannot be told.
unsigned long long momentoDeCriacao(HANDLE processo);

// A DLL of the system folder, never found by a search that could reach a
// planted copy: LOAD_LIBRARY_SEARCH_SYSTEM32, or, where the loader does not
// know that flag (Windows 7 without its loader update answers
// ERROR_INVALID_PARAMETER), the full path in the system folder.
using Carregador = HMODULE(WINAPI*)(LPCWSTR, HANDLE, DWORD);
HMODULE carregarDoSistema(const wchar_t* nome, Carregador carregar = LoadLibraryExW);

// A function of such a DLL, by name; null when either is missing. DLLs
// that are no KnownDLLs (version, wintrust, msi, dwmapi) come so: imported,
// they would be looked for first beside the program, which IT may run from
// a downloads folder.
template <typename F>
F daDll(const wchar_t* dll, const char* nome) {
  const HMODULE modulo = carregarDoSistema(dll);
  return modulo ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(modulo, nome))) : nullptr;
}

#endif  // VESTRANO_SISTEMA_WINDOWS_H_
