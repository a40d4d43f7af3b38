#ifndef VESTRANO_NAVEGADOR_H_
#define VESTRANO_NAVEGADOR_H_

#include <string>

// The full path of the browser to start: Microsoft Edge under
// "ProgramFiles(x86)", "ProgramFiles" or "LOCALAPPDATA", else Google Chrome
// under "ProgramFiles", "ProgramFiles(x86)" or "LOCALAPPDATA", the first that
// exists as a file. Empty when there is none. Only looks; never fails.
std::string navegador();

#endif  // VESTRANO_NAVEGADOR_H_
