#ifndef VESTRANO_SISTEMA_VIGIA_FALSO_H_
#define VESTRANO_SISTEMA_VIGIA_FALSO_H_

// The stand-in of the watchman's platform (sistema_vigia.h) for the host
// tests of its steps: a world of plain values on a clock of its own, which
// only pauses move, and a record of what the steps asked of it, in order.
// The launcher's own calls (a start) go to sistema_falso.h's world.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sistema_vigia.h"

struct VigiaFalso {
  double agora = 1000;  // segundosAgora
  double ultimaEntrada = 0;
  Relogio relogio;
  // What happens at a moment: applied as a pause reaches it. A stop or the
  // session's end (`acontecimento`) ends the pause that reaches it.
  struct Momento {
    double em;
    std::function<void(VigiaFalso&)> mudanca;
    Acontecimento acontecimento = Acontecimento::tempo;
  };
  std::vector<Momento> momentos;
  Acontecimento vindo = Acontecimento::tempo;  // the stop or the session's end, once come
  std::map<std::string, unsigned long> perfis;  // a profile folder: the browser that runs on it
  std::set<unsigned long> comJanela;            // processes with a visible window
  std::set<unsigned long> terminados;           // processes that ended (any other runs)
  std::set<unsigned long> naoFecham;            // kiosks that a close leaves up
  std::set<std::string> vigias;                 // editions whose watchman runs
  bool nomesLivres = true;                      // tornarVigiaUnico gets them
  bool cego = false;                            // veOsRenderizadores
  bool tecladoReposto = false;                  // tecladoReposto, once
  unsigned long teclasDe = 0;                   // guardarTeclado, as last said
  // A successor: it takes its edition's names this long after its start
  // (negative: never), or ends at once with `statusDoSucessor`.
  double sucessorAssumeEm = -1;
  bool sucessorTermina = false;
  unsigned long statusDoSucessor = 0;
  std::string edicaoDoSucessor;
  // What following the kiosk gives, in order; the session's end once none is left.
  // A report of its windows (Acontecimento::janelas) comes at the moment
  // that the step asked for (Acompanhamento::janelasAte), when it asked one.
  std::vector<FimDaEspera> seguimento;
  Pacote pacote;
  // One entry a call: {"fechar", id}, {"encerrar", id}, {"restaurar", id},
  // {"reinicio", argumentos...}, {"tela", "ligada"|"desligada"}, {"evento", id},
  // {"acompanhar", id}, {"aguardarFim", id}, {"parar", edição}, {"fecharJanela", janela},
  // {"liberar"}, {"tomar", edição}, {"sucessor", programa, argumentos...},
  // {"teclado", id} when the process whose keys are held changes, {"soltarTeclado"}.
  std::vector<std::vector<std::string>> chamadas;
};

// The one world the stand-in functions read and write; tests reset it.
VigiaFalso& vigiaFalso();

#endif  // VESTRANO_SISTEMA_VIGIA_FALSO_H_
