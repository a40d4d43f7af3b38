// The launcher's entry: reads its own command line, makes one launch and
// ends at once with status 0, whatever happened.

#include <string>
#include <vector>

#include "configuracao.h"
#include "lancador.h"
#include "linha_comando.h"
#include "sistema.h"

extern "C" int wmain(int, wchar_t**) {
  // First: a DLL planted beside the launcher must never be what a notice
  // loads later.
  limitarBuscaDeDlls();
  // The split is our own, by CommandLineToArgvW's rules: shell32 costs more
  // to load than all the rest of a launch.
  lancar(configuracao::modo, argumentosDaLinha(linhaComando()));
  return 0;
}
