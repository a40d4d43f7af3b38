#ifndef VESTRANO_SISTEMA_FALSO_H_
#define VESTRANO_SISTEMA_FALSO_H_

// The stand-in platform layer of the host tests: a world made of plain
// values, and a record of what the launcher asked of it, in order.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "sistema.h"

struct SistemaFalso {
  std::u16string linha;
  std::map<std::string, std::string> ambiente;
  std::map<std::string, TipoCaminho> caminhos;  // what exists; the rest is absent
  std::string falhaCriarPasta;                  // when set, criarPasta fails with it
  std::string falhaIniciar;                     // when set, iniciarPrograma fails with it
  std::string sistema = "C:\\Windows\\system32";
  std::map<std::string, std::string> arquivos;  // files' contents; each is also in `caminhos`
  std::vector<std::string> presos;              // files held by a running process
  std::string falhaLer, falhaGravar, falhaApagar;  // when set, each such call fails with it
  // One entry a call: {"aviso", titulo, texto}, {"iniciar", programa,
  // argumentos...}, {"criarPasta", caminho}, {"gravar", caminho}, {"apagar", caminho}.
  std::vector<std::vector<std::string>> chamadas;
};

// The one world the stand-in functions read and write; tests reset it.
SistemaFalso& sistemaFalso();

#endif  // VESTRANO_SISTEMA_FALSO_H_
