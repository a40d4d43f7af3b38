// The watchman's entry: keeps the kiosk open. It starts the browser as the
// launcher does, waits for the kiosk to be gone, and starts it again: at once
// when a person closed it, backing off when it keeps failing, and never
// giving up. It looks at its own file and at the package, so that an
// installer run from anywhere (a fleet's, as SYSTEM) reaches it: a new file
// takes its place, a removal ends it. "parar" ends the running one.
//
// What to do is decided by decidir (vigia_decisao.h) over what happened;
// the platform's steps (vigia_passos.h) do it and say what happened next.

#include <string>
#include <vector>

#include "configuracao.h"
#include "lancador.h"
#include "linha_comando.h"
#include "sistema.h"
#include "sistema_vigia.h"
#include "versao.h"
#include "vigia.h"
#include "vigia_decisao.h"
#include "vigia_passos.h"

extern "C" int wmain(int, wchar_t**) {
  limitarBuscaDeDlls();
  const std::vector<std::string> argumentos = argumentosDaLinha(linhaComando());
  const std::string modo(configuracao::modo);
  if (pedeParar(argumentos)) {
    pedirParada(modo);
    return 0;
  }
  std::vector<std::string> proprios;
  const bool reiniciado = foiReiniciado(argumentos, proprios);
  if (!tornarSeOVigia(modo, reiniciado)) return 0;

  const std::string caminho = caminhoDoPrograma();
  EstadoDoVigia estado = estadoInicial(modo, proprios, reiniciado, lerPacote(), caminho, identidadeDe(caminho));
  estado.perfil = caminhoAbsoluto(pastaPerfil(modo));
  estado.versao = VESTRANO_VERSAO_TEXTO;
  estado.usuario = usuarioAtual();

  Acompanhamento acompanhado;
  Fato fato;
  fato.agora = segundosAgora();
  for (;;) {
    const Decisao decisao = decidir(estado, fato);
    fato = executar(decisao, estado, acompanhado);
    if (decisao.passo == Passo::terminar) return 0;
  }
}
