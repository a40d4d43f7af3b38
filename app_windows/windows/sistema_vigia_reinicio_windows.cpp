// The watchman's restart by Windows.

#include "sistema_vigia.h"

#include "linha_comando.h"
#include "sistema_windows.h"

void pedirReinicio(const std::vector<std::string>& argumentos) {
  std::string linha;
  for (const std::string& a : argumentos) linha += (linha.empty() ? "" : " ") + citarArgumento(a);
  // Restart Manager restarts it after an installer closed it, and Windows
  // Error Reporting may after a crash of its own (only after a minute's run,
  // which keeps a crash at start from looping). Not at the next sign-in
  // after a restart of Windows: there the Startup shortcut decides.
  RegisterApplicationRestart(largo(linha).c_str(), RESTART_NO_REBOOT);
}
