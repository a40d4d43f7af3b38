#ifndef VESTRANO_VIGIA_DECISAO_H_
#define VESTRANO_VIGIA_DECISAO_H_

// The watchman as one decision: what happened, with the watchman's state,
// the clock and the last input, gives what to do. The platform's steps
// (vigia_passos.h) do it and say what happened next. Every rule is a row
// of decidir; docs/arquitetura.md keeps them as a table.

#include <cstdint>
#include <string>
#include <vector>

#include "lancador.h"
#include "vigia.h"

// What the watchman found of the package and of its own file at a look.
// While an install runs, nothing else is read: the key may be half written.
struct Leitura {
  bool instalando = false;
  Pacote pacote;
  IdentidadeArquivo arquivo;  // the file at the watchman's path now
  // In a run: a browser update waiting beside the kiosk's browser
  // ("new_" before its file's name), and the version of the one running.
  IdentidadeArquivo atualizacao;
  std::string versaoDoNavegador;
};

// What happened.
enum class Ocorrido {
  inicio,            // the watchman holds its names
  outrasParadas,     // the other editions' watchmen and kiosks are gone
  perfilVisto,       // the profile looked at before a start: `processo` (0: no window of a browser on it)
  aberto,            // a start was made: `lancamento`, `desde`, and a first `procura`
  procura,           // a look for the started browser: `processo` on the profile (0: none yet), `iniciadoTerminou`
  janelaMostrada,    // the kiosk's first window is up: `cego`, `janelas`
  janelas,           // the kiosk browser's visible windows changed, or their report was due: `janelas`
  semJanela,         // a look at the kiosk found no window of it visible: `fim.mostrouJanela`
  olhada,            // a look is due: `leitura`, and in a run `escondida`
  confirmacao,       // the second look at a change, a moment after the first: `leitura`
  navegadorAcabou,   // the kiosk went away: `fim`
  paginaAcabou,      // one of the kiosk's page processes ended: `fim.status`
  esperaCumprida,    // the wait between starts ran its length
  navegadorDeVolta,  // in a wait after no browser was found, one is there
  passagem,          // the hand-over ended: `assumiu`, else `retomou`
  parar,             // "parar" came
  fimDaSessao,       // the session ends
};

struct Fato {
  Ocorrido o = Ocorrido::inicio;
  double agora = 0;          // seconds on the steady clock
  double ultimaEntrada = 0;  // a person's last input, on that clock
  Relogio relogio;           // the local date and time
  // perfilVisto, aberto, procura
  Lancamento lancamento = {Desfecho::iniciado, "", "", "", "", {}};
  unsigned long processo = 0;
  double desde = 0;               // when the start began
  bool iniciadoTerminou = false;  // the process started has ended
  // janelaMostrada: its page processes cannot be told from its other children
  bool cego = false;
  // janelaMostrada, janelas: the browser's visible top-level windows, the front first
  std::vector<JanelaDoNavegador> janelas;
  // navegadorAcabou, semJanela
  FimDaEspera fim;
  // olhada, confirmacao
  Leitura leitura;
  Escondida escondida = Escondida::nao;
  bool tecladoReposto = false;  // olhada: Windows had removed the keyboard hook, put back since
  // passagem
  bool assumiu = false;
  bool retomou = false;
};

// Where the watchman is.
enum class Fase { inicio, abrindo, noAr, esperando };

struct EstadoDoVigia {
  // Who it is.
  std::string modo;
  std::string caminho;         // its own file, as it was started
  std::string perfil;          // the kiosk's profile folder, absolute
  std::string versao;          // its own version, for 1000
  std::string usuario;         // for 1000
  IdentidadeArquivo arquivo;   // its file at start
  bool doPacote = false;       // started again and took its edition's arguments from the package
  // What it opens.
  std::vector<std::string> argumentos;  // what the next start opens
  std::vector<std::string> abertos;     // what the kiosk that is up was opened with
  bool paginaAntiga = false;            // the kiosk up shows a page of older arguments
  // What it saw.
  Pacote pacote;                 // as last seen
  IdentidadeArquivo lido;        // its path's file as the last look read it
  IdentidadeArquivo recusado;    // a file handed over to in vain: not tried again
  IdentidadeArquivo novo;        // the file being handed over to
  double proximaOlhada = 0;
  double removidoDesde = -1;     // when file and package were first seen gone
  Mudanca aConfirmar = Mudanca::nenhuma;
  IdentidadeArquivo vistoAntes;  // the file as the first look at that change read it
  // The run.
  Fase fase = Fase::inicio;
  double inicio = 0;
  Processo iniciado;               // the process that the start made
  double iniciadoTerminouEm = -1;  // when it was first seen ended, before the kiosk was found
  double seguidoDesde = 0;         // when the kiosk found began to be followed
  unsigned long processo = 0;
  std::string navegador;
  bool quiosqueNoAr = false;
  bool perfilAvisado = false;
  bool cegueiraDita = false;  // 2006, once
  bool tecladoDito = false;   // 2007, once
  Escondida escondida = Escondida::nao;
  // Renewals with nobody at the PC.
  IdentidadeArquivo atualizacaoLida;   // the waiting update as the last look read it
  IdentidadeArquivo atualizacaoFeita;  // the update the kiosk was last started afresh for
  long long renovadoEm = 0;            // the day whose renewal the last fresh start came after
  std::string renovarDito;             // the unreadable Renovar last said (2005), once per value
  std::string motivoDoFechamento;      // why the kiosk was just closed to start afresh; empty: it was not
  int fechamentosSemEfeito = 0;        // such closes in a row after which the kiosk was still up
  double noArDesde = 0;                // when the kiosk up was first seen with its window: a customer's input comes after
  // The browser's other windows.
  std::uintptr_t janelaDoQuiosque = 0;  // the kiosk's own, learned as it first shows
  struct Fechando {
    std::uintptr_t janela;
    double ate;  // when it is to be gone
  };
  std::vector<Fechando> fechando;  // windows beside it asked to close, not yet gone
  bool outraJanelaDita = false;    // 1011, once a run
  // The row of failures and the wait between starts.
  int espera = 0;
  int falhas = 0;
  unsigned ultimoErro = 0;  // 3001 or 3002, said once per row
  CotaDeQuedas cota;
  double esperaAte = 0;
  bool semNavegador = false;
};

// The state of a watchman that starts: `proprios` are its arguments without
// the restart key; a restarted one takes its own edition's arguments from
// the package, none at all included.
EstadoDoVigia estadoInicial(const std::string& modo, const std::vector<std::string>& proprios, bool reiniciado,
                            const Pacote& pacote, const std::string& caminho, const IdentidadeArquivo& arquivo);

// What the platform does next, and so what it reports next.
enum class Passo {
  pararOutrasEdicoes,  // stop the other editions' watchmen, close their kiosks
  abrir,               // look at the profile: a kiosk up is taken as it is
  lancar,              // start the kiosk on `argumentos`
  procurar,            // look for the started browser again, a moment later
  acompanhar,          // follow the kiosk `processo`
  aguardarFim,         // wait a moment for the kiosk with no window left to end
  esperar,             // wait until `esperaAte`, looking when due
  confirmar,           // look again a moment later
  passarAVez,          // start the new file and follow it until it took over or failed
  terminar,            // end
};

enum class Tela { igual, ligada, desligada };

struct Decisao {
  std::vector<Evento> registros;
  Tela tela = Tela::igual;
  bool restaurar = false;      // bring the kiosk's hidden windows back
  bool fechar = false;         // close the kiosk `processo` (ended if it will not close)
  std::vector<std::uintptr_t> fecharJanelas;  // ask these windows of the kiosk's browser to close
  bool encerrar = false;       // end `processo`: on the profile, yet never showed a window
  bool encerrarIniciado = false;  // end `iniciado`: it never made its profile's window
  bool pedirReinicio = false;  // register the restart by Windows with `abertos`
  // The keys of the table are held back while a window of this process is
  // in front; 0: none is (every step says it).
  unsigned long teclasDe = 0;
  Passo passo = Passo::terminar;
  bool abrirSeNaoHouver = false;  // terminar: start the kiosk, unwatched, when none is up
  bool fecharQuiosque = false;    // passarAVez: close this profile's kiosk first
  std::string sucessor;           // passarAVez: the successor's edition
  std::vector<std::string> entregar;  // passarAVez: its arguments
};

Decisao decidir(EstadoDoVigia& estado, const Fato& fato);

// When the kiosk browser's windows are to be reported, changed or not: the
// first that a window asked to close is due gone (0: at a change only).
double janelasDevidas(const EstadoDoVigia& estado);

// The arguments that a successor or Windows' restart is started with.
std::vector<std::string> comMarca(const std::vector<std::string>& argumentos);

#endif  // VESTRANO_VIGIA_DECISAO_H_
