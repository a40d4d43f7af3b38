// The launcher's entry: reads its own command line, makes one launch and
// ends at once with status 0, whatever happened.

#include <string>
#include <vector>

#include "configuracao.h"
#include "lancador.h"
#include "linha_comando.h"
#include "sistema.h"
#include "texto.h"

extern "C" int wmain(int, wchar_t**) {
  // First: a DLL planted beside the launcher must never be what a notice
  // loads later.
  limitarBuscaDeDlls();
  // The split is our own, by CommandLineToArgvW's rules: shell32 costs more
  // to load than all the rest of a launch.
  std::vector<std::string> argumentos;
  for (const std::u16string& argumento : dividirLinhaComando(linhaComando()))
    argumentos.push_back(paraUtf8(argumento));
  lancar(configuracao::modo, argumentos);
  return 0;
}
