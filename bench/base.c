/* The baseline of the benchmark: only the work that no launcher can avoid,
 * in straight Win32 calls with no C or C++ runtime. It reads the three
 * variables, makes the six file-status queries, creates the profile folder
 * and starts the browser found with the same seven arguments.
 * CARREGAR, when defined, names a DLL loaded first: what it would cost the
 * launcher to pay for it on every start. */

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

static wchar_t* copiar(wchar_t* d, const wchar_t* s) {
  while (*s) *d++ = *s++;
  *d = 0;
  return d;
}

static const wchar_t kEdge[] = L"\\Microsoft\\Edge\\Application\\msedge.exe";
static const wchar_t kChrome[] = L"\\Google\\Chrome\\Application\\chrome.exe";

static wchar_t pf[512], pf86[512], local[512], candidato[1024], achado[1024], perfil[1024], linha[4096];
static STARTUPINFOW inicio;
static PROCESS_INFORMATION processo;
static WIN32_FILE_ATTRIBUTE_DATA dados;

void entrada(void) {
#ifdef CARREGAR
  LoadLibraryW(CARREGAR);
#endif
  GetEnvironmentVariableW(L"ProgramFiles", pf, 512);
  GetEnvironmentVariableW(L"ProgramFiles(x86)", pf86, 512);
  GetEnvironmentVariableW(L"LOCALAPPDATA", local, 512);
  const wchar_t* bases[6] = {pf86, pf, local, pf, pf86, local};
  const wchar_t* relativos[6] = {kEdge, kEdge, kEdge, kChrome, kChrome, kChrome};
  for (int i = 0; i < 6; ++i) {
    copiar(copiar(candidato, bases[i]), relativos[i]);
    if (GetFileAttributesExW(candidato, GetFileExInfoStandard, &dados) &&
        !(dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      copiar(achado, candidato);
      break;
    }
  }
  wchar_t* fim = copiar(copiar(perfil, local), L"\\Vestrano");
  CreateDirectoryW(perfil, NULL);
  copiar(fim, L"\\navegador-totem");
  CreateDirectoryW(perfil, NULL);

  wchar_t* l = copiar(copiar(copiar(linha, L"\""), achado), L"\" --user-data-dir=");
  l = copiar(copiar(l, perfil),
             L" --no-first-run --no-default-browser-check --disable-features=Translate"
             L" --autoplay-policy=no-user-gesture-required --kiosk " ENDERECO);
  inicio.cb = sizeof inicio;
  if (CreateProcessW(achado, linha, NULL, NULL, FALSE, 0, NULL, NULL, &inicio, &processo)) {
    CloseHandle(processo.hThread);
    CloseHandle(processo.hProcess);
  }
  ExitProcess(0);
}
