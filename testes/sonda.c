/* A DLL planted under a system DLL's name: loaded, it leaves
   "<its own path>.carregada" beside itself, so a test sees that a program
   took it instead of the system's. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE proprio, DWORD motivo, LPVOID reservado) {
  (void)reservado;
  if (motivo == DLL_PROCESS_ATTACH) {
    wchar_t caminho[MAX_PATH + 16];
    const DWORD n = GetModuleFileNameW(proprio, caminho, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
      lstrcpyW(caminho + n, L".carregada");
      const HANDLE h = CreateFileW(caminho, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
  }
  return TRUE;
}
