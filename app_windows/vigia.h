#ifndef VESTRANO_VIGIA_H_
#define VESTRANO_VIGIA_H_

#include <string>
#include <string_view>
#include <vector>

#include "sistema_vigia.h"
#include "vigia_tempos.h"

// The watchman's decisions: plain values in, plain values out.

// Whether the arguments ask the running watchman to stop: a "parar" key, read
// by the launcher's key rules (leading "-" and "/" dropped, case ignored).
bool pedeParar(const std::vector<std::string>& argumentos);

// The key that the watchman registers for its restart by Windows, before
// its own arguments: after an installer replaced it (or after a crash), what
// the package installed since for this edition wins over those arguments.
constexpr const char* kReiniciado = "reiniciado";

// Whether the arguments carry that key; `semMarca` are the others.
bool foiReiniciado(const std::vector<std::string>& argumentos, std::vector<std::string>& semMarca);

// How a run of the kiosk ended.
enum class Queda {
  fechadoPorPessoa,  // it showed its window, someone used the PC since it started, and then the
                     // browser ended with status 0 or stayed with no window: Alt+F4, a swipe,
                     // the close button
  falhou,            // anything else: a status other than 0, no window ever shown, or an end
                     // that nobody's hand came before (a browser that ends by itself in a loop)
};
Queda comoAcabou(const FimDaEspera& fim, bool houveEntrada);

// Whether a person's hand came just before the kiosk went away (at `fim`):
// input within kEntradaAntesDoFim seconds before it, in this run (begun at
// `inicio`). Any input since the start would not do: on a kiosk in use
// there always is some, and every clean end would pass for a person's close.
bool entradaDePessoa(double inicio, double fim, double ultimaEntrada);

// Seconds to wait before the next start, after a run of `duracao` seconds
// that ended as `queda` and followed a wait of `esperaAnterior` seconds (0
// at first). A person's close, or a run of a minute or more that showed its
// window, starts again at once and resets the back-off; any other failed
// run (a browser that never showed a window, however long it was given)
// waits 2 s, then twice the wait before, at most 300 s.
int esperaAposExecucao(Queda queda, double duracao, bool mostrouJanela, int esperaAnterior);

// Whether the browser that the wait gave up on is to be ended before the
// next start: it runs on the kiosk's profile, yet no window of it showed
// within the bound, so a start handed to it would be lost as well.
bool encerrarAntesDeAbrir(const FimDaEspera& fim);

// At most kAvisosPorHora 2001 warnings in any hour: a browser that falls
// every minute restarts every minute, but the record does not grow with it.
// The falls of the last hour, and what was written of them.
struct CotaDeQuedas {
  std::vector<double> quedas;  // moments of the falls within the last hour
  std::vector<double> avisos;  // moments of the 2001s written within the last hour
  double ultimoResumo = -1e300;
};
// What to write of a fall at `agora` (seconds on a steady clock): the 2001,
// or, past the hour's quota, a summary with the hour's falls (3004) at most
// once an hour while they go on.
struct RegistroDaQueda {
  bool aviso = false;
  bool resumo = false;
  int quedasNaHora = 0;
};
RegistroDaQueda registrarQueda(CotaDeQuedas& cota, double agora);

// What the watchman's look at its own file and at the package finds, once
// no install runs (`instalando`: nothing, whatever it sees). `meu` is its
// file at start, `agora` the file now at that path; `visto` the package as
// last seen, `pacote` as it is now.
enum class Mudanca {
  nenhuma,
  passarAVez,       // a new file: start it, leave the kiosk up, end
  trocarEdicao,     // a new file of another edition: close the kiosk, start it, end
  semVigia,         // the package now says VIGIA=0: end, leave the kiosk up
  removido,         // no file and no package: end, leave the kiosk as it is
  novosArgumentos,  // same file, the package's arguments for this edition changed
};
// Whether two looks saw the same file. A version block that could not be
// read on one look is no difference by itself.
bool mesmoArquivo(const IdentidadeArquivo& a, const IdentidadeArquivo& b);
Mudanca mudancaInstalada(const IdentidadeArquivo& meu, const IdentidadeArquivo& agora, const Pacote& visto,
                         const Pacote& pacote, bool instalando, std::string_view modo);

// Whether two looks read the very same file (its version included): a
// change is acted on only when its second look finds the file the first
// found, never a file still being written.
bool mesmaLeitura(const IdentidadeArquivo& a, const IdentidadeArquivo& b);

// The package as it is to be taken: as read, or, when it could not be read
// (any error but its absence), as last seen.
Pacote pacoteVisto(const Pacote& lido, const Pacote& anterior);

// How a hand-over stands, from what is seen of the successor started from
// the new file: still `rodando` or ended with `status`, `desde` seconds
// after its start, holding its edition's names for `comNomesHa` seconds
// (negative: not seen holding them). It took over once it has held them
// for kFirmeza seconds, or ended with 0 having done its job (a package
// that says no watchman, another watchman of its edition already there);
// it failed when it ended otherwise, or never took them in
// kPassagemMaxima seconds. Meanwhile it is waited for.
enum class Passagem { aguardar, assumiu, falhou };
Passagem comoVaiAPassagem(bool rodando, unsigned long status, double desde, double comNomesHa);

// Whether the package's arguments are this watchman's: it installed
// edition `modo`. Then an absent value means no arguments at all, never
// the arguments that another edition's watchman handed over.
bool argumentosDoPacote(const Pacote& pacote, std::string_view modo);

// How many closes to start afresh (new arguments, an update, the renewal)
// that leave the kiosk up (a browser that cannot be ended) are tried in a
// row: after them the kiosk stays as it is until it starts afresh another
// way, instead of a close at every quiet look.
constexpr int kFechamentosSemEfeito = 3;

// Whether nobody has touched the PC for kOciosoParaReabrir seconds: the
// moment when the kiosk may be closed and started afresh without cutting a
// person off.
bool momentoQuieto(double agora, double ultimaEntrada);

// The daily renewal's time, in minutes after local midnight, from the
// package's Renovar ("HH:MM" or "H:MM", white space around it ignored); -1
// for never ("nunca" in any case, or empty). With no value, no package, or a
// value that is no time: kRenovarPadrao.
constexpr int kRenovarPadrao = 3 * 60 + 30;
int horaDeRenovar(const Pacote& pacote);
// The minutes without input after which a kiosk that someone used is
// started afresh for the next customer: the package's Ocioso (a whole
// number, white space around it ignored); 0 for never ("0", "nunca" in any
// case); without a package or a value, or a value of neither form,
// kOciosoPadrao (what Windows' own kiosk waits).
constexpr int kOciosoPadrao = 5;
int minutosSemCliente(const Pacote& pacote);

// Whether the package holds a Renovar that is neither a time nor never: it
// then renews at kRenovarPadrao, which is said.
bool renovarIlegivel(const Pacote& pacote);

// The day whose renewal the moment `agora` falls after: that day's at or
// after the time `hora`, the day before's until then.
long long vezDeRenovar(const Relogio& agora, int hora);
// Whether the kiosk is due for its daily renewal at `agora`, when the last
// fresh start came after the renewal of day `ultima`. Never twice for one
// day, whatever the clock does: a clock set back by an hour or a day (a
// fall-back across the hour, a time sync just after it) keeps `ultima`; one
// set back further moves it back with it, so that the next day's renewal
// still comes.
bool renovacaoDevida(int hora, const Relogio& agora, long long& ultima);
// The day whose renewal a fresh start at `agora` counts as, after the
// renewal of day `ultima`: by the same rule, never an earlier one but for a
// clock set back by days.
long long renovadoAoAbrir(int hora, const Relogio& agora, long long ultima);

// Whether a page process's exit status says that it failed: anything but 0
// (a crash, out of memory, killed, ended as hung), which leaves the page
// dead. 0 is Chromium's own end of a process it no longer needs.
bool renderizadorFalhou(unsigned long status);

// Whether a change seen now is to be acted on: a removal first seen at
// `desde` only after kConfirmacaoDeRemocao; the rest at once.
bool agirJa(Mudanca mudanca, double desde, double agora);

// Whether a look that found the kiosk hidden (`agora`; Escondida::nao when
// not) is to be recorded, given how the last look left it (`anterior`,
// updated): once per hiding. A minimised kiosk that was restored is back,
// and its next minimising is another hiding; one the shell keeps cloaked
// stays one hiding however many looks see it.
bool registrarVolta(Escondida agora, Escondida& anterior);

// Whether the power request that keeps the screen on is held: while the
// kiosk is up, unless the package says TELA=0.
bool telaLigada(bool quiosqueNoAr, const Pacote& pacote);

// The watchman's events in the Application log. The ids name texts of its
// message table (resources/vigia_eventos.mc) and are read by fleet tools:
// never renumbered. The thousand tells the type, so that a filter on ids
// and one on levels agree: 1000s information, 2000s warning, 3000s error.
constexpr TipoEvento tipoDoEvento(unsigned id) {
  return id < 2000 ? TipoEvento::informacao : id < 3000 ? TipoEvento::aviso : TipoEvento::erro;
}
constexpr unsigned kEventoInicio = 1000;        // information: it started
constexpr unsigned kEventoAberto = 1001;        // information: the kiosk is open
constexpr unsigned kEventoParado = 1002;        // information: stopped by "parar"
constexpr unsigned kEventoFechado = 1003;       // information: closed by a person, opened again
constexpr unsigned kEventoDeVolta = 1004;       // information: a minimised or hidden kiosk brought back
constexpr unsigned kEventoNovaVersao = 1005;    // information: hands over to a new file
constexpr unsigned kEventoOutraEdicao = 1006;   // information: closes its kiosk for another edition's
constexpr unsigned kEventoSemVigia = 1007;      // information: the package says VIGIA=0
constexpr unsigned kEventoRemovido = 1008;      // information: the product was removed
constexpr unsigned kEventoNovosArgumentos = 1009;  // information: the package's arguments changed
constexpr unsigned kEventoRenovado = 1010;      // information: closed and started afresh, nobody at the PC
constexpr unsigned kEventoOutraJanela = 1011;   // information: a window of the browser beside the kiosk's closed
constexpr unsigned kEventoSaiu = 2001;          // warning: the kiosk went away by a failure
constexpr unsigned kEventoPaginaCaiu = 2002;    // warning: the page's process failed, the kiosk started afresh
constexpr unsigned kEventoPerfilNaoPublico = 2003;  // warning: the profile could not be made public
constexpr unsigned kEventoNaoFechou = 2004;     // warning: closes to start afresh did not take; no more tried
constexpr unsigned kEventoRenovarIlegivel = 2005;  // warning: Renovar is no time; the default hour holds
constexpr unsigned kEventoSemRenderizadores = 2006;  // warning: the kiosk's page processes cannot be seen
constexpr unsigned kEventoTecladoReposto = 2007;     // warning: Windows removed the keyboard hook; put back
constexpr unsigned kEventoJanelaFicou = 2008;   // warning: a window beside the kiosk's stayed; the kiosk started afresh
constexpr unsigned kEventoSemNavegador = 3001;  // error: no browser
constexpr unsigned kEventoNaoAbriu = 3002;      // error: the browser could not start
constexpr unsigned kEventoFalhando = 3003;      // error: the kiosk keeps failing
constexpr unsigned kEventoQuedasNaHora = 3004;  // error: more falls in an hour than 2001s written
// Whether event `id` records a fall: the kiosk went away by a failure, or its
// page's process failed. What the check and the detection script count as
// falls (the docs test holds the script to this).
constexpr bool eQueda(unsigned id) {
  return id == kEventoSaiu || id == kEventoPaginaCaiu;
}

Evento eventoDeInicio(const std::string& modo, const std::vector<std::string>& argumentos,
                      const std::string& versao, const std::string& usuario);
Evento eventoDeAbertura(const std::string& navegador, unsigned long processo, const std::string& endereco,
                        double segundos);
Evento eventoDeParada(const std::string& modo);
Evento eventoSemNavegador(const std::string& modo, const std::string& endereco, int espera);
Evento eventoDeFalhaAoAbrir(const std::string& navegador, const std::string& erro, int espera);

// The kiosk gone by a failure: how (`processo` 0: no browser of the profile
// ever showed up), how long it ran and when it reopens.
Evento eventoDeSaida(const FimDaEspera& fim, unsigned long processo, double duracao, int espera);
Evento eventoDeFechamento(double duracao);
// The page's process ended with `status`; the kiosk had run `duracao`
// seconds and reopens after `espera`.
Evento eventoDePaginaCaida(unsigned long status, unsigned long processo, double duracao, int espera);
// A renewal with nobody at the PC: a browser update waiting beside it
// (the versions before and after, empty where unreadable), or the day's.
Evento eventoDeAtualizacao(const std::string& versaoAtual, const std::string& versaoNova);
Evento eventoDeRenovacaoDiaria(int hora);
Evento eventoDeVolta(Escondida como, unsigned long processo);
Evento eventoDeNovaVersao(const std::string& versaoQueSai, const std::string& versaoQueEntra,
                          const std::string& caminho);
Evento eventoDeOutraEdicao(const std::string& edicaoQueSai, const std::string& edicaoQueEntra,
                           const std::string& versaoQueSai, const std::string& versaoQueEntra);
Evento eventoSemVigia(const std::string& versao);
Evento eventoDeRemocao(const std::string& versao, const std::string& caminho);
Evento eventoDeNovosArgumentos(const std::string& argumentos);
Evento eventoDeQuedasNaHora(int quedas);
Evento eventoDePerfilNaoPublico(const std::string& perfil, const std::string& erro);
Evento eventoDeRenovarIlegivel(const std::string& valor);
Evento eventoDepoisDoCliente(int minutos);
Evento eventoSemRenderizadores(const std::string& navegador, unsigned long processo);
Evento eventoDeTecladoReposto(const std::string& navegador, unsigned long processo);
// A window of the kiosk's browser beside the kiosk's own, titled `titulo`, closed.
Evento eventoDeOutraJanela(const std::string& titulo, const std::string& navegador, unsigned long processo);
// Such a window that stayed: the kiosk closed, and reopened after `espera` seconds.
Evento eventoDeJanelaQueFica(const std::string& titulo, unsigned long processo, int espera);
// Closes to start the kiosk afresh for `motivo` that left it up `vezes` in a row.
Evento eventoDeFechamentoSemEfeito(const std::string& motivo, unsigned long processo, int vezes);

// Whether the profile's failure to be made public is to be recorded now:
// once for as long as it lasts; again only after a start that went well.
bool registrarPerfilNaoPublico(const std::string& erro, bool& jaRegistrado);

// Whether the back-off has just reached its cap: said once per row of
// failures, with how many failed in a row and the wait.
bool chegouAoLimite(int esperaAnterior, int espera);
Evento eventoDeFalhas(int falhasSeguidas, int espera);

#endif  // VESTRANO_VIGIA_H_
