#include "vigia.h"

#include <algorithm>

#include "opcoes.h"

bool pedeParar(const std::vector<std::string>& argumentos) {
  return std::any_of(argumentos.begin(), argumentos.end(),
                     [](const std::string& a) { return chaveDe(a) == "parar"; });
}

int esperaAposExecucao(double duracao, int esperaAnterior) {
  if (duracao >= 60) return 0;
  return std::min(300, std::max(2, esperaAnterior * 2));
}
