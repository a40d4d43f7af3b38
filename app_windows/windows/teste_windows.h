#ifndef VESTRANO_TESTE_WINDOWS_H_
#define VESTRANO_TESTE_WINDOWS_H_

// Helpers of the tests that run on the Windows API.

#include <string>
#include <vector>

#include "sistema_windows.h"  // largo
#include "texto.h"

// A new empty folder under the temporary folder.
std::string pastaTemporaria();

void escreverArquivo(const std::string& caminho, const std::string& conteudo);

// The recording stand-in program, built beside the tests.
std::string gravador();

// Waits (at most 20 s) for a record of the recording program and reads it:
// the program's path, then its arguments. Empty if none came.
std::vector<std::u16string> lerRegistro(const std::string& caminho);

#endif  // VESTRANO_TESTE_WINDOWS_H_
