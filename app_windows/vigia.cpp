#include "vigia.h"

#include <algorithm>

#include "opcoes.h"

bool pedeParar(const std::vector<std::string>& argumentos) {
  return std::any_of(argumentos.begin(), argumentos.end(),
                     [](const std::string& a) { return chaveDe(a) == "parar"; });
}

Queda comoAcabou(const FimDaEspera& fim, bool houveEntrada) {
  const bool limpo = !fim.terminou || fim.status == 0;
  return fim.mostrouJanela && houveEntrada && limpo ? Queda::fechadoPorPessoa : Queda::falhou;
}

int esperaAposExecucao(Queda queda, double duracao, int esperaAnterior) {
  if (queda == Queda::fechadoPorPessoa || duracao >= 60) return 0;
  return std::min(300, std::max(2, esperaAnterior * 2));
}
