/* The bare supervisor of the benchmark: what any watchman must do to keep a
 * program open, in straight Win32 calls with no runtime: start it, wait on
 * its handle, start it again. Its command line is a count and the program's
 * own command line, started that many times in a row.
 *
 *   supervisor VEZES "PROGRAMA" [ARGUMENTOS]... */

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

static wchar_t linha[8192];
static STARTUPINFOW inicio;
static PROCESS_INFORMATION processo;

static const wchar_t* pularEspacos(const wchar_t* p) {
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

void entrada(void) {
  const wchar_t* p = GetCommandLineW();
  /* Its own name, quoted or not. */
  if (*p == L'"') {
    for (++p; *p && *p != L'"'; ++p) {}
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  p = pularEspacos(p);
  unsigned vezes = 0;
  while (*p >= L'0' && *p <= L'9') vezes = vezes * 10 + (unsigned)(*p++ - L'0');
  p = pularEspacos(p);
  /* CreateProcessW may write to the line it is given. */
  int n = 0;
  while (p[n] && n < 8191) {
    linha[n] = p[n];
    ++n;
  }
  linha[n] = 0;

  inicio.cb = sizeof inicio;
  for (unsigned i = 0; i < vezes; ++i) {
    if (!CreateProcessW(NULL, linha, NULL, NULL, FALSE, 0, NULL, NULL, &inicio, &processo)) ExitProcess(1);
    WaitForSingleObject(processo.hProcess, INFINITE);
    CloseHandle(processo.hThread);
    CloseHandle(processo.hProcess);
  }
  ExitProcess(0);
}
