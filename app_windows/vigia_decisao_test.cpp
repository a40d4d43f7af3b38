#include "vigia_decisao.h"
#include "vigia_teste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using Ids = std::vector<unsigned>;

// Keeps the order and the repeats, so comparing with a list also proves that nothing else was
// logged; an empty list means silence.
Ids ids(const Decisao& d) {
  Ids r;
  for (const Evento& e : d.registros) r.push_back(e.id);
  return r;
}

// Roteiro gives this one to estadoInicial as the watchman's own file, so a look that reads it
// again sees no change. kNovo differs in all three values.
const IdentidadeArquivo kMeu = arquivo(1000, 5, "1.0.0.0");
const IdentidadeArquivo kNovo = arquivo(1200, 9, "1.1.0.0");

// A watchman of the totem edition, its clock and a person's last input in
// its hands, fed what happened one at a time.
struct Roteiro {
  // Tests read it directly to check what a decision left behind, such as esperaAte or abertos.
  EstadoDoVigia e;
  // Seconds, moved only by the tests. The removal test counts from 1011, so it depends on this
  // start.
  double agora = 1000;
  // A thousand seconds before the clock's start, so the PC counts as idle until a test sets a
  // later input.
  double entrada = 0;  // nobody touched the PC

  // Package and own arguments name the same shop by default, so a look that returns this package
  // brings no new arguments. With reiniciado true the package's line wins over proprios.
  explicit Roteiro(const Pacote& p = pacote("totem", "totem loja-12"), std::vector<std::string> proprios = {"totem", "loja-12"},
                   bool reiniciado = false)
      : e(estadoInicial("totem", proprios, reiniciado, p, "C:\\Vestrano\\Vestrano-Vigia.exe", kMeu)) {}

  // Takes the clock and the input as they are now: move agora and entrada before building the
  // fact, not after. Fields that belong to other happenings keep their defaults.
  Fato fato(Ocorrido o) const {
    Fato f;
    f.o = o;
    f.agora = agora;
    f.ultimaEntrada = entrada;
    return f;
  }
  // Changes e as well as answering, so giving the same fact twice can give two different
  // decisions.
  Decisao dar(const Fato& f) { return decidir(e, f); }
  Decisao dar(Ocorrido o) { return dar(fato(o)); }

  // A start that gave a kiosk with process 42, and its first window.
  void noAr() {
    dar(Ocorrido::inicio);
    dar(aberto(Desfecho::iniciado, 42));
    dar(Ocorrido::janelaMostrada);
  }
  Fato aberto(Desfecho desfecho, unsigned long processo, const char* erroPerfil = "") const {
    Fato f = fato(Ocorrido::aberto);
    f.lancamento.desfecho = desfecho;
    f.lancamento.erroPerfil = erroPerfil;
    f.processo = processo;
    f.desde = agora;
    return f;
  }
  // The profile looked at before a start: `processo` is a kiosk up on it (0: none).
  Fato noPerfil(unsigned long processo) const {
    Fato f = fato(Ocorrido::perfilVisto);
    f.processo = processo;
    return f;
  }
  Fato acabou(bool janela, bool terminou, unsigned long status) const {
    Fato f = fato(Ocorrido::navegadorAcabou);
    f.fim.acontecimento = Acontecimento::fimDoNavegador;
    f.fim.mostrouJanela = janela;
    f.fim.terminou = terminou;
    f.fim.status = status;
    return f;
  }
  Fato olhada(const Pacote& p, const IdentidadeArquivo& a = kMeu, Escondida escondida = Escondida::nao,
              bool instalando = false) const {
    Fato f = fato(Ocorrido::olhada);
    f.leitura.instalando = instalando;
    f.leitura.pacote = p;
    f.leitura.arquivo = a;
    f.escondida = escondida;
    return f;
  }
  Fato confirmacao(const Pacote& p, const IdentidadeArquivo& a) const {
    Fato f = olhada(p, a);
    f.o = Ocorrido::confirmacao;
    return f;
  }
  // The browser's visible windows, the front first, as reported.
  Fato janelas(std::vector<JanelaDoNavegador> js, Ocorrido o = Ocorrido::janelas) const {
    Fato f = fato(o);
    f.janelas = std::move(js);
    return f;
  }
};

// The kiosk's window, what it owns, and the browser's other windows.
const JanelaDoNavegador kQuiosque = {100, 0, "Loja 12"};
const JanelaDoNavegador kDialogo = {101, 100, "Confirmar"};        // the page's, owned by the kiosk's
const JanelaDoNavegador kDoDialogo = {102, 100, "Escolher"};       // owned by that dialog: its root is the kiosk's
const JanelaDoNavegador kNova = {200, 0, "Nova guia"};             // Ctrl+N
const JanelaDoNavegador kAnonima = {201, 0, "Nova guia anônima"};
const JanelaDoNavegador kTarefas = {202, 0, "Gerenciador de tarefas"};
const JanelaDoNavegador kSairDaNova = {203, 200, "Sair do site?"};  // asked by the new window as it closes
const JanelaDoNavegador kSemDona = {300, 299, ""};                   // owned by a window that is not shown

}  // namespace

TEST(DecisaoDoVigia, OInicio) {
  {
    // Not restarted: it goes straight to opening, with no step for the other editions.
    Roteiro r;
    const Decisao d = r.dar(Ocorrido::inicio);
    EXPECT_EQ(d.passo, Passo::abrir);
    EXPECT_TRUE(d.pedirReinicio);
    EXPECT_EQ(ids(d), Ids{kEventoInicio});
  }
  {
    // Restarted after an install: the other editions go first; the
    // package's VIGIA=0 then leaves the kiosk open and ends.
    Roteiro r(pacote("totem", "totem loja-47", false), {"totem", "loja-12"}, true);
    // Settled by estadoInicial before any fact is given: the package's loja-47 replaces the
    // loja-12 it was restarted with.
    EXPECT_EQ(r.e.argumentos, (std::vector<std::string>{"totem", "loja-47"}));
    EXPECT_EQ(r.dar(Ocorrido::inicio).passo, Passo::pararOutrasEdicoes);
    const Decisao d = r.dar(Ocorrido::outrasParadas);
    EXPECT_EQ(d.passo, Passo::terminar);
    // Ending must not leave the screen without a kiosk, so the last step still opens one,
    // unwatched, if none is up.
    EXPECT_TRUE(d.abrirSeNaoHouver);
    EXPECT_EQ(ids(d), Ids{kEventoSemVigia});
  }
  {
    Roteiro r(pacote("totem", "totem loja-47"), {"totem", "loja-12"}, true);
    r.dar(Ocorrido::inicio);
    // The same restart with watching allowed. The start is logged here, once the other editions
    // are out of the way.
    const Decisao d = r.dar(Ocorrido::outrasParadas);
    EXPECT_EQ(d.passo, Passo::abrir);
    EXPECT_EQ(ids(d), Ids{kEventoInicio});
  }
}

TEST(DecisaoDoVigia, CadaInicioDoQuiosque) {
  const struct {
    const char* nome;
    Desfecho desfecho;
    unsigned long processo;
    const char* erroPerfil;
    Passo passo;
    Ids registros;
  } casos[] = {
      {"a kiosk", Desfecho::iniciado, 42, "", Passo::acompanhar, {}},
      {"a kiosk on a profile that stays private", Desfecho::iniciado, 42, "negado", Passo::acompanhar,
       {kEventoPerfilNaoPublico}},
      {"no browser: its profile says nothing", Desfecho::semNavegador, 0, "negado", Passo::esperar,
       {kEventoSemNavegador}},
      {"a browser that cannot start", Desfecho::falhou, 0, "", Passo::esperar, {kEventoNaoAbriu}},
      {"started, not on the profile yet", Desfecho::iniciado, 0, "", Passo::procurar, {}},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.dar(Ocorrido::inicio);
    const Decisao d = r.dar(r.aberto(c.desfecho, c.processo, c.erroPerfil));
    EXPECT_EQ(d.passo, c.passo) << c.nome;
    EXPECT_EQ(ids(d), c.registros) << c.nome;
    if (c.passo == Passo::esperar) {
      EXPECT_EQ(r.e.esperaAte, r.agora + 2) << c.nome;
    }
  }
}

TEST(DecisaoDoVigia, ONavegadorIniciadoEProcuradoNoPerfil) {
  constexpr double kPrazo = kPrazoNavegador / 1000.0;
  const struct {
    const char* nome;
    double terminouEm;  // when the process started ended; negative: it runs on
    double achadoEm;    // when the browser is on the profile; negative: never
    bool seguido;       // the kiosk found is followed; else the run failed at once
    double falhaEm;     // when the run failed
    bool encerrarIniciado;
  } casos[] = {
      {"on the profile at the first look", -1, 0, true, 0, false},
      {"on the profile a moment later", -1, 3, true, 0, false},
      {"on the profile just within the grace", -1, kPrazo - 0.25, true, 0, false},
      {"never: the process started ended at the grace", -1, -1, false, kPrazo, true},
      // Chrome under an administrator's full token: its unelevated copy is the kiosk.
      {"its first process ended, another took the profile", 1, 1 + kToleranciaAposFim - 0.25, true, 0, false},
      {"ended, and nobody took the profile", 1, -1, false, 1 + kToleranciaAposFim, false},
      {"ended at the first look", 0, -1, false, kToleranciaAposFim, false},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.dar(Ocorrido::inicio);
    const double inicio = r.agora;
    const auto visto = [&](Fato f) {
      const double t = r.agora - inicio;
      f.processo = c.achadoEm >= 0 && t >= c.achadoEm ? 42 : 0;
      f.iniciadoTerminou = c.terminouEm >= 0 && t >= c.terminouEm;
      return r.dar(f);
    };
    Decisao d = visto(r.aberto(Desfecho::iniciado, 0));
    while (d.passo == Passo::procurar) {
      ASSERT_LT(r.agora - inicio, kPrazo + 1) << c.nome;
      r.agora += kIntervaloDeProcura / 1000.0;
      d = visto(r.fato(Ocorrido::procura));
    }
    if (c.seguido) {
      EXPECT_EQ(d.passo, Passo::acompanhar) << c.nome;
      EXPECT_EQ(r.e.processo, 42u) << c.nome;
      EXPECT_EQ(ids(d), Ids{}) << c.nome;
      continue;
    }
    EXPECT_NEAR(r.agora - inicio, c.falhaEm, 1e-9) << c.nome;
    EXPECT_EQ(d.passo, Passo::esperar) << c.nome;
    EXPECT_EQ(d.encerrarIniciado, c.encerrarIniciado) << c.nome;
    EXPECT_FALSE(d.encerrar) << c.nome;
    EXPECT_EQ(ids(d), Ids{kEventoSaiu}) << c.nome;
    EXPECT_EQ(r.e.espera, kEsperaInicial) << c.nome;
  }
}

TEST(DecisaoDoVigia, UmQuiosqueNoArEAdotado) {
  // Up before the start: followed as it is, no start, no restart
  // registered; it counts as the day's renewal, like a start.
  Roteiro r(pacote("totem", "totem loja-12"));
  r.dar(Ocorrido::inicio);
  Fato f = r.noPerfil(42);
  f.relogio = Relogio{160000, 4 * 60};
  f.lancamento.navegador = "C:\\Edge\\msedge.exe";
  const Decisao d = r.dar(f);
  EXPECT_EQ(d.passo, Passo::acompanhar);
  EXPECT_EQ(ids(d), Ids{});
  EXPECT_FALSE(d.pedirReinicio);
  EXPECT_EQ(r.e.processo, 42u);
  EXPECT_EQ(r.e.navegador, "C:\\Edge\\msedge.exe");
  EXPECT_EQ(r.e.renovadoEm, 160000);
  // None up: a start.
  Roteiro s;
  s.dar(Ocorrido::inicio);
  EXPECT_EQ(s.dar(s.noPerfil(0)).passo, Passo::lancar);
}

TEST(DecisaoDoVigia, SemJanelaNaOlhada) {
  constexpr double kPrazo = kPrazoNavegador / 1000.0;
  const struct {
    const char* nome;
    bool mostrou;
    double depoisDeSeguir;
    Passo passo;
    Ids registros;
    bool encerrar;
  } casos[] = {
      {"closed: its end awaited a moment", true, 5, Passo::aguardarFim, {}, false},
      {"not shown yet, within the grace", false, kPrazo - 1, Passo::acompanhar, {}, false},
      {"never shown in time: ended, a failed run", false, kPrazo, Passo::esperar, {kEventoSaiu}, true},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.dar(Ocorrido::inicio);
    r.dar(r.aberto(Desfecho::iniciado, 42));
    r.agora += c.depoisDeSeguir;
    Fato f = r.fato(Ocorrido::semJanela);
    f.fim.acontecimento = Acontecimento::semJanela;
    f.fim.mostrouJanela = c.mostrou;
    const Decisao d = r.dar(f);
    EXPECT_EQ(d.passo, c.passo) << c.nome;
    EXPECT_EQ(ids(d), c.registros) << c.nome;
    EXPECT_EQ(d.encerrar, c.encerrar) << c.nome;
  }
}

TEST(DecisaoDoVigia, UmaVigiaCegaEDitaUmaVez) {
  Roteiro r;
  r.dar(Ocorrido::inicio);
  r.dar(r.aberto(Desfecho::iniciado, 42));
  Fato cego = r.fato(Ocorrido::janelaMostrada);
  cego.cego = true;
  Decisao d = r.dar(cego);
  ASSERT_EQ(ids(d), (Ids{kEventoAberto, kEventoSemRenderizadores}));
  EXPECT_EQ(d.registros[1].textos[1], "42");
  // The next kiosk, just as blind: not said again.
  r.dar(r.acabou(true, true, 0xC0000005));
  r.agora = r.e.esperaAte;
  r.dar(Ocorrido::esperaCumprida);
  r.dar(r.aberto(Desfecho::iniciado, 43));
  EXPECT_EQ(ids(r.dar(cego)), Ids{kEventoAberto});
  // A watch that sees them says nothing.
  Roteiro s;
  s.dar(Ocorrido::inicio);
  s.dar(s.aberto(Desfecho::iniciado, 42));
  EXPECT_EQ(ids(s.dar(Ocorrido::janelaMostrada)), Ids{kEventoAberto});
}

TEST(DecisaoDoVigia, SoSemNavegadorSeProcuraUmQueVolte) {
  // After 3001 the wait looks for a browser that comes back, and starts at
  // once when one does; after 3002 (a browser there that did not start) it
  // waits its length.
  const struct {
    Desfecho desfecho;
    bool procura;
  } casos[] = {{Desfecho::semNavegador, true}, {Desfecho::falhou, false}};
  for (const auto& c : casos) {
    Roteiro r;
    r.dar(Ocorrido::inicio);
    EXPECT_EQ(r.dar(r.aberto(c.desfecho, 0)).passo, Passo::esperar);
    EXPECT_EQ(r.e.semNavegador, c.procura);
    r.agora += 0.5;
    EXPECT_EQ(r.dar(Ocorrido::navegadorDeVolta).passo, Passo::abrir);
  }
}

TEST(DecisaoDoVigia, UmErroDeInicioEDitoUmaVezPorSequencia) {
  Roteiro r;
  r.dar(Ocorrido::inicio);
  // Gathers the events of all ten failures, so a message repeated in a later round would show up
  // as an extra entry.
  Ids todos;
  for (int i = 0; i < 10; ++i) {
    const Decisao d = r.dar(r.aberto(Desfecho::semNavegador, 0));
    for (const unsigned id : ids(d)) todos.push_back(id);
    EXPECT_TRUE(r.e.semNavegador);
    // Jumps to the end of the wait. The waits double: the eighth is 256 seconds, and the ninth
    // would be 512 but stops at the cap.
    r.agora = r.e.esperaAte;
    EXPECT_EQ(r.dar(Ocorrido::esperaCumprida).passo, Passo::abrir);
  }
  // 2, 4, ... 256, 300: the cap reached at the ninth.
  EXPECT_EQ(todos, (Ids{kEventoSemNavegador, kEventoFalhando}));
  EXPECT_EQ(r.e.espera, kEsperaMaxima);
  // Another error, then a kiosk: each said again.
  EXPECT_EQ(ids(r.dar(r.aberto(Desfecho::falhou, 0))), Ids{kEventoNaoAbriu});
  r.dar(r.aberto(Desfecho::iniciado, 42));
  EXPECT_EQ(ids(r.dar(r.aberto(Desfecho::semNavegador, 0))), Ids{kEventoSemNavegador});
}

// The screen is kept on unless the package says otherwise: TELA=0, the last argument of the second
// row, lets it go off, while a missing package counts as on.
TEST(DecisaoDoVigia, OQuiosqueQueSeMostra) {
  const struct {
    Pacote pacote;
    Tela tela;
  } casos[] = {{pacote("totem", "totem loja-12"), Tela::ligada},
               {pacote("totem", "totem loja-12", true, false), Tela::desligada},
               {pacote(nullptr, nullptr), Tela::ligada}};
  for (const auto& c : casos) {
    Roteiro r(c.pacote);
    r.dar(Ocorrido::inicio);
    r.dar(r.aberto(Desfecho::iniciado, 42));
    // The seconds between aberto, whose desde is the old clock, and the window: they come out as
    // the "3.5" in the event.
    r.agora += 3.5;
    const Decisao d = r.dar(Ocorrido::janelaMostrada);
    EXPECT_EQ(d.passo, Passo::acompanhar);
    EXPECT_EQ(d.tela, c.tela);
    // Stops the row here if the event is missing, since the next lines index into registros.
    ASSERT_EQ(ids(d), Ids{kEventoAberto});
    EXPECT_EQ(d.registros[0].textos[1], "42");
    EXPECT_EQ(d.registros[0].textos[2], "https://loja-12.vestrano.com.br/totem");
    EXPECT_EQ(d.registros[0].textos[3], "3.5");
  }
}

// A person's close needs a shown window, an end that was not a crash, and input shortly before it:
// 2 seconds counts, 20 does not. Other ends are falls, which wait after a short run (30 seconds)
// and reopen at once after a long one (600).
TEST(DecisaoDoVigia, ComoOQuiosqueAcaba) {
  constexpr unsigned long kFalha = 0xC0000005;
  const struct {
    const char* nome;
    double duracao;
    double entradaAntesDoFim;  // negative: none in this run
    bool janela, terminou;
    unsigned long status;
    Passo passo;
    Ids registros;
    bool encerrar;
  } casos[] = {
      {"a person's close", 30, 2, true, true, 0, Passo::abrir, {kEventoFechado}, false},
      {"a person's close, the browser left with no window", 30, 2, true, false, kStatusDesconhecido, Passo::abrir,
       {kEventoFechado}, false},
      // On a kiosk in use there always is input since its start.
      {"a clean end long after the last input", 30, 20, true, true, 0, Passo::esperar, {kEventoSaiu}, false},
      {"a crash just after input", 30, 1, true, true, kFalha, Passo::esperar, {kEventoSaiu}, false},
      {"a clean end, nobody there", 30, -1, true, true, 0, Passo::esperar, {kEventoSaiu}, false},
      {"a crash after a long run", 600, -1, true, true, kFalha, Passo::abrir, {kEventoSaiu}, false},
      {"no window in time, still on the profile", 60, -1, false, false, kStatusDesconhecido, Passo::esperar,
       {kEventoSaiu}, true},
      {"no window, ended", 5, -1, false, true, 1, Passo::esperar, {kEventoSaiu}, false},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.noAr();
    r.agora += c.duracao;
    // With a run of 30 seconds the clock is at 1030. An input 20 seconds earlier is at 1010: after
    // the start, yet too old to explain the end. A negative value gives 0, long before the start.
    r.entrada = c.entradaAntesDoFim < 0 ? 0 : r.agora - c.entradaAntesDoFim;
    const Decisao d = r.dar(r.acabou(c.janela, c.terminou, c.status));
    EXPECT_EQ(d.passo, c.passo) << c.nome;
    EXPECT_EQ(ids(d), c.registros) << c.nome;
    // Asked for only when no window came and the process still runs: it holds the profile, so the
    // next start would meet it.
    EXPECT_EQ(d.encerrar, c.encerrar) << c.nome;
    // Holds even when the kiosk reopens at once; the screen is kept on again only when the next
    // window shows.
    EXPECT_EQ(d.tela, Tela::desligada) << c.nome;
    EXPECT_FALSE(r.e.quiosqueNoAr) << c.nome;
  }
}

TEST(DecisaoDoVigia, QuedasSemFimTemCotaERecuo) {
  Roteiro r;
  r.noAr();
  Ids todos;
  for (int i = 0; i < 20; ++i) {
    // Twenty seconds in all, so every fall lands in the same hour of the quota, and each run is
    // far too short to end the row of failures.
    r.agora += 1;
    Decisao d = r.dar(r.acabou(true, true, 0xC0000005));
    for (const unsigned id : ids(d)) todos.push_back(id);
    // The clock does not follow the back-off: twenty falls in an hour.
    if (d.passo == Passo::esperar) d = r.dar(Ocorrido::esperaCumprida);
    // A fall during the back-off still leads to a new start: the watchman never gives up.
    ASSERT_EQ(d.passo, Passo::abrir);
    r.dar(r.aberto(Desfecho::iniciado, 42));
  }
  // Twelve 2001s in the hour, then one 3004; the back-off reaches its cap once.
  EXPECT_EQ(std::count(todos.begin(), todos.end(), kEventoSaiu), kAvisosPorHora);
  // Twenty falls less the twelve logged leave eight, which share this one event.
  EXPECT_EQ(std::count(todos.begin(), todos.end(), kEventoQuedasNaHora), 1);
  EXPECT_EQ(std::count(todos.begin(), todos.end(), kEventoFalhando), 1);
  EXPECT_EQ(r.e.espera, kEsperaMaxima);
}

// Bringing the windows back and logging it are separate: each hidden look restores, but a hiding
// that lasts is logged once. A window minimised again after a restore is a new hiding.
TEST(DecisaoDoVigia, UmaVoltaPorEscondida) {
  Roteiro r;
  r.noAr();
  const struct {
    Escondida escondida;
    bool restaurar, registrar;
  } olhadas[] = {
      {Escondida::oculta, true, true},
      {Escondida::oculta, true, false},  // the shell keeps it: one hiding
      {Escondida::nao, false, false},
      {Escondida::minimizada, true, true},
      {Escondida::minimizada, true, true},  // restored, then minimised again
  };
  for (const auto& o : olhadas) {
    // Exactly the interval between looks, so each of them is due.
    r.agora += 10;
    const Decisao d = r.dar(r.olhada(r.e.pacote, kMeu, o.escondida));
    EXPECT_EQ(d.restaurar, o.restaurar);
    EXPECT_EQ(ids(d), o.registrar ? Ids{kEventoDeVolta} : Ids{});
    EXPECT_EQ(d.passo, Passo::acompanhar);
  }
}

TEST(DecisaoDoVigia, NovosArgumentosEsperamOPcParado) {
  Roteiro r;
  r.noAr();
  r.agora += 10;
  // Input a second ago: the new arguments are taken in, but the page on screen is left alone.
  r.entrada = r.agora - 1;
  Decisao d = r.dar(r.olhada(pacote("totem", "totem loja-47")));
  EXPECT_EQ(ids(d), Ids{kEventoNovosArgumentos});
  EXPECT_EQ(d.passo, Passo::acompanhar);  // someone is using it
  EXPECT_EQ(r.e.argumentos, (std::vector<std::string>{"totem", "loja-47"}));
  // argumentos is already new while abertos still says what is on screen; this gap is what makes
  // the kiosk reopen later.
  EXPECT_EQ(r.e.abertos, (std::vector<std::string>{"totem", "loja-12"}));
  // A look before the next is due reads nothing, but the quiet is seen.
  r.agora += 1;
  // Exactly the idle time needed, so the limit itself counts as quiet.
  r.entrada = r.agora - kOciosoParaReabrir;
  // Only a second after the last look, so loja-99 is not read; the kiosk reopens with loja-47, as
  // checked below.
  d = r.dar(r.olhada(pacote("totem", "totem loja-99")));
  EXPECT_EQ(ids(d), Ids{});
  EXPECT_EQ(d.passo, Passo::abrir);
  EXPECT_TRUE(d.fechar);
  EXPECT_EQ(d.tela, Tela::desligada);
  d = r.dar(r.aberto(Desfecho::iniciado, 43));
  // Windows' restart is registered with abertos, so it must be renewed whenever the kiosk opens
  // with other arguments.
  EXPECT_TRUE(d.pedirReinicio);
  EXPECT_EQ(r.e.abertos, (std::vector<std::string>{"totem", "loja-47"}));
  // The same page in another line: nothing to reopen.
  r.dar(Ocorrido::janelaMostrada);
  r.agora += 20;
  // The extra space makes the line different, which is logged, but it splits into the same
  // arguments. The PC is still idle here, so only the equal arguments prevent a reopening.
  d = r.dar(r.olhada(pacote("totem", "totem  loja-47")));
  EXPECT_EQ(ids(d), Ids{kEventoNovosArgumentos});
  EXPECT_EQ(d.passo, Passo::acompanhar);
}

// A first look never acts; it asks for a second, and both must read the same file, version
// included. VIGIA=0 ends the watchman even when a new file is there to take over.
TEST(DecisaoDoVigia, UmaMudancaSoComOMesmoArquivoNasDuasOlhadas) {
  const Pacote totem = pacote("totem", "totem loja-12");
  const struct {
    const char* nome;
    Pacote pacote;
    IdentidadeArquivo primeira, segunda;
    Passo passo;
    Ids registros;
  } casos[] = {
      {"a new file", totem, kNovo, kNovo, Passo::passarAVez, {kEventoNovaVersao}},
      {"a file still being written", totem, kNovo, arquivo(1300, 10, "1.1.0.0"), Passo::acompanhar, {}},
      {"its version read on one look only", totem, arquivo(1200, 9, ""), kNovo, Passo::acompanhar, {}},
      {"another edition", pacote("balanca", nullptr), kNovo, kNovo, Passo::passarAVez, {kEventoOutraEdicao}},
      {"VIGIA=0 with a new file", pacote("totem", "totem loja-12", false), kNovo, kNovo, Passo::terminar,
       {kEventoSemVigia}},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.noAr();
    r.agora += 10;
    EXPECT_EQ(r.dar(r.olhada(c.pacote, c.primeira)).passo, Passo::confirmar) << c.nome;
    // The second look comes after kConfirmacao, 1000 milliseconds.
    r.agora += 1;
    const Decisao d = r.dar(r.confirmacao(c.pacote, c.segunda));
    EXPECT_EQ(d.passo, c.passo) << c.nome;
    EXPECT_EQ(ids(d), c.registros) << c.nome;
  }
}

TEST(DecisaoDoVigia, NadaMudaDuranteUmaInstalacao) {
  Roteiro r;
  r.noAr();
  r.agora += 10;
  // An empty package and an empty file would pass for a removal; the running install stops that
  // reading from being used, so not even a second look is asked for.
  const Decisao d = r.dar(r.olhada(pacote(nullptr, nullptr), IdentidadeArquivo{}, Escondida::nao, true));
  EXPECT_EQ(d.passo, Passo::acompanhar);
  EXPECT_EQ(ids(d), Ids{});
}

TEST(DecisaoDoVigia, APassagemLevaAPaginaDoQuiosqueEOQueFalta) {
  // New arguments not yet applied (someone at the PC), then a new file.
  Roteiro r;
  r.noAr();
  r.agora += 10;
  // Keeps someone at the PC, so the kiosk stays on loja-12 while the next start's arguments are
  // already loja-47.
  r.entrada = r.agora;
  const Pacote novos = pacote("totem", "totem loja-47");
  r.dar(r.olhada(novos));
  r.agora += 10;
  r.entrada = r.agora;
  r.dar(r.olhada(novos, kNovo));
  const Decisao d = r.dar(r.confirmacao(novos, kNovo));
  ASSERT_EQ(d.passo, Passo::passarAVez);
  // The kiosk stays open for the successor, so it is told the page on screen, loja-12, not the
  // newer one. The mark in front makes it start as a restarted watchman, which reads the package
  // itself.
  EXPECT_EQ(d.entregar, (std::vector<std::string>{kReiniciado, "totem", "loja-12"}));
  EXPECT_EQ(d.sucessor, "totem");
  EXPECT_FALSE(d.fecharQuiosque);
  ASSERT_EQ(ids(d), Ids{kEventoNovaVersao});
  EXPECT_EQ(d.registros[0].textos[0], "1.0.0.0");
  EXPECT_EQ(d.registros[0].textos[1], "1.1.0.0");

  // During a wait, no kiosk is up: the next start's arguments are handed over.
  Roteiro w;
  w.noAr();
  w.agora += 10;
  w.entrada = w.agora;
  w.dar(w.olhada(novos));
  w.agora += 5;
  w.entrada = w.agora - 30;
  // The fall takes the kiosk away, so abertos no longer describes anything on screen.
  ASSERT_EQ(w.dar(w.acabou(true, true, 0xC0000005)).passo, Passo::esperar);
  // The clock is at 1020, ten seconds after the last look read, so this one is due during the wait
  // too.
  w.agora += 5;
  ASSERT_EQ(w.dar(w.olhada(novos, kNovo)).passo, Passo::confirmar);
  EXPECT_EQ(w.dar(w.confirmacao(novos, kNovo)).entregar,
            (std::vector<std::string>{kReiniciado, "totem", "loja-47"}));
}

TEST(DecisaoDoVigia, UmaOutraEdicaoFechaOQuiosque) {
  Roteiro r;
  r.noAr();
  r.agora += 10;
  const Pacote balanca = pacote("balanca", nullptr);
  r.dar(r.olhada(balanca, kNovo));
  const Decisao d = r.dar(r.confirmacao(balanca, kNovo));
  // The kiosk on screen belongs to this edition's profile and the successor is of another, so it
  // is closed rather than handed on.
  EXPECT_TRUE(d.fecharQuiosque);
  EXPECT_EQ(d.sucessor, "balanca");
  EXPECT_EQ(d.tela, Tela::desligada);
}

TEST(DecisaoDoVigia, UmPacoteSemVigiaTerminaEDeixaOQuiosque) {
  // Repaired to VIGIA=0 with the same file: confirmed, the watchman ends
  // and leaves the kiosk open (started unwatched if none is up).
  Roteiro r;
  r.noAr();
  r.agora += 10;
  const Pacote semVigia = pacote("totem", "totem loja-12", false);
  ASSERT_EQ(r.dar(r.olhada(semVigia)).passo, Passo::confirmar);
  const Decisao d = r.dar(r.confirmacao(semVigia, kMeu));
  EXPECT_EQ(d.passo, Passo::terminar);
  EXPECT_TRUE(d.abrirSeNaoHouver);
  EXPECT_FALSE(d.fechar);
  EXPECT_EQ(ids(d), Ids{kEventoSemVigia});
}

TEST(DecisaoDoVigia, UmaPassagemQueNinguemAssumiu) {
  const struct {
    const char* nome;
    bool assumiu, retomou;
    Passo passo;
  } casos[] = {
      {"taken over", true, false, Passo::terminar},
      {"nobody took over; names taken back", false, true, Passo::abrir},
      {"nobody took over; names held by another", false, false, Passo::terminar},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.noAr();
    // A fall before: the kiosk up again after a back-off.
    r.agora += 10;
    r.dar(r.acabou(true, true, 0xC0000005));
    r.agora = r.e.esperaAte;
    r.dar(Ocorrido::esperaCumprida);
    r.dar(r.aberto(Desfecho::iniciado, 42));
    r.dar(Ocorrido::janelaMostrada);
    ASSERT_EQ(r.e.espera, kEsperaInicial);
    r.agora += 10;
    r.dar(r.olhada(r.e.pacote, kNovo));
    r.dar(r.confirmacao(r.e.pacote, kNovo));
    Fato f = r.fato(Ocorrido::passagem);
    f.assumiu = c.assumiu;
    f.retomou = c.retomou;
    EXPECT_EQ(r.dar(f).passo, c.passo) << c.nome;
    if (c.passo != Passo::abrir) continue;
    // The kiosk was up all along: its next start is at once, not the back-off's.
    EXPECT_EQ(r.e.espera, 0) << c.nome;
    // The file handed over to in vain is not tried again; another is.
    r.dar(r.aberto(Desfecho::iniciado, 42));
    r.dar(Ocorrido::janelaMostrada);
    r.agora += 10;
    EXPECT_EQ(r.dar(r.olhada(r.e.pacote, kNovo)).passo, Passo::acompanhar) << c.nome;
    r.agora += 10;
    EXPECT_EQ(r.dar(r.olhada(r.e.pacote, arquivo(1400, 12, "1.2.0.0"))).passo, Passo::confirmar) << c.nome;
  }
}

// A removal must be confirmed and must also last. Each round takes 11 seconds, so the
// confirmations fall at 1011, 1022, 1033, 1044 and 1055, and the age of the removal goes from 0 to
// at most 44 seconds.
TEST(DecisaoDoVigia, UmaRemocaoSoDepoisDeDurar) {
  Roteiro r;
  r.noAr();
  const Pacote nenhum = pacote(nullptr, nullptr);
  Ids todos;
  Passo ultimo = Passo::acompanhar;
  for (int i = 0; i < 5 && ultimo != Passo::terminar; ++i) {
    r.agora += 10;
    EXPECT_EQ(r.dar(r.olhada(nenhum, IdentidadeArquivo{})).passo, Passo::confirmar);
    r.agora += 1;
    const Decisao d = r.dar(r.confirmacao(nenhum, IdentidadeArquivo{}));
    for (const unsigned id : ids(d)) todos.push_back(id);
    ultimo = d.passo;
    // Checks both sides: not ended a round too early, nor a round too late.
    EXPECT_EQ(ultimo == Passo::terminar, r.agora - 1011 >= kConfirmacaoDeRemocao) << r.agora;
  }
  EXPECT_EQ(ultimo, Passo::terminar);
  EXPECT_EQ(todos, Ids{kEventoRemovido});
  // The file back meanwhile starts the count over.
  Roteiro v;
  v.noAr();
  // The third look finds the file again. The last confirmation comes at 1054, 43 seconds after the
  // first but only 11 after the count started over at 1043.
  for (const bool de_volta : {false, false, true, false, false}) {
    v.agora += 10;
    const Fato primeira = de_volta ? v.olhada(v.e.pacote) : v.olhada(nenhum, IdentidadeArquivo{});
    if (v.dar(primeira).passo != Passo::confirmar) continue;
    v.agora += 1;
    EXPECT_NE(v.dar(v.confirmacao(nenhum, IdentidadeArquivo{})).passo, Passo::terminar);
  }
}

TEST(DecisaoDoVigia, UmPacoteIlegivelFicaComoVisto) {
  Roteiro r(pacote("totem", "totem loja-12", true, false));
  r.noAr();
  Pacote ilegivel;
  ilegivel.legivel = false;
  for (int i = 0; i < 5; ++i) {
    // The five looks span 120 seconds, well beyond the 44 within which a real removal ends the
    // watchman in the test above.
    r.agora += 30;
    const Decisao d = r.dar(r.olhada(ilegivel, IdentidadeArquivo{}));
    // Not a removal: the file is gone for long, but the package was not
    // seen gone. TELA=0 holds.
    EXPECT_EQ(d.passo, Passo::acompanhar);
    EXPECT_EQ(d.tela, Tela::desligada);
  }
}

TEST(DecisaoDoVigia, ParadaEFimDaSessao) {
  for (const bool passando : {false, true}) {
    for (const Ocorrido o : {Ocorrido::parar, Ocorrido::fimDaSessao}) {
      Roteiro r;
      r.noAr();
      if (passando) {
        // During a hand-over: the session's end leaves nothing to guard.
        r.agora += 10;
        r.dar(r.olhada(r.e.pacote, kNovo));
        ASSERT_EQ(r.dar(r.confirmacao(r.e.pacote, kNovo)).passo, Passo::passarAVez);
      }
      const Decisao d = r.dar(o);
      EXPECT_EQ(d.passo, Passo::terminar) << passando;
      EXPECT_EQ(d.tela, Tela::desligada) << passando;
      // Nothing is written on the way out of a session.
      EXPECT_EQ(ids(d), o == Ocorrido::parar ? Ids{kEventoParado} : Ids{}) << passando;
    }
  }
}

TEST(DecisaoDoVigia, ATelaSegueOPacoteACadaOlhada) {
  // Tela=0 written while the kiosk is up: the next look lets the screen go;
  // written back, the one after holds it again. In a wait, never held.
  Roteiro r;
  r.noAr();
  const Pacote semTela = pacote("totem", "totem loja-12", true, false);
  r.agora += 10;
  EXPECT_EQ(r.dar(r.olhada(semTela)).tela, Tela::desligada);
  // A look not yet due sees nothing, not even a new file.
  r.agora += 1;
  const Decisao cedo = r.dar(r.olhada(pacote("totem", "totem loja-12"), kNovo));
  EXPECT_EQ(cedo.passo, Passo::acompanhar);
  EXPECT_EQ(cedo.tela, Tela::igual);
  r.agora += 9;
  r.agora += 10;
  EXPECT_EQ(r.dar(r.olhada(pacote("totem", "totem loja-12"))).tela, Tela::ligada);
  r.dar(r.acabou(true, true, 0xC0000005));
  r.agora += 10;
  EXPECT_EQ(r.dar(r.olhada(pacote("totem", "totem loja-12"))).tela, Tela::desligada);
}

// A page process that ends with status 0 is ignored. Any other status counts as a fall: a short
// run waits, and one of an hour reopens at once.
TEST(DecisaoDoVigia, APaginaQueCaiVoltaComoUmaQueda) {
  const struct {
    const char* nome;
    double aposAJanela;
    unsigned long status;
    Passo passo;
    Ids registros;
  } casos[] = {
      {"Chromium's own end of a page process", 5, 0, Passo::acompanhar, {}},
      {"a crash", 5, 0xC0000005, Passo::esperar, {kEventoPaginaCaiu}},
      {"killed", 5, 1, Passo::esperar, {kEventoPaginaCaiu}},
      {"out of memory after a long run", 3600, 0xE0000008, Passo::abrir, {kEventoPaginaCaiu}},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.noAr();
    r.agora += c.aposAJanela;
    Fato f = r.fato(Ocorrido::paginaAcabou);
    f.fim.acontecimento = Acontecimento::renderizador;
    f.fim.status = c.status;
    const Decisao d = r.dar(f);
    EXPECT_EQ(d.passo, c.passo) << c.nome;
    EXPECT_EQ(ids(d), c.registros) << c.nome;
    // The browser outlives its page, unlike in navegadorAcabou, so it must be closed before the
    // next start.
    EXPECT_EQ(d.fechar, c.status != 0) << c.nome;
    if (c.status) {
      EXPECT_EQ(d.tela, Tela::desligada) << c.nome;
      EXPECT_EQ(d.registros[0].tipo, TipoEvento::aviso) << c.nome;
      EXPECT_EQ(d.registros[0].textos[0].substr(0, 2), "0x") << c.nome;
    }
  }
  // Before its first window too, and with the hour's quota shared with 2001.
  Roteiro r;
  r.dar(Ocorrido::inicio);
  Ids todos;
  // Fourteen page falls and one browser fall after the sixth make fifteen: twelve are logged one
  // by one and the last three share a single event.
  for (int i = 0; i < 14; ++i) {
    r.dar(r.aberto(Desfecho::iniciado, 42));
    r.agora += 1;
    Fato f = r.fato(Ocorrido::paginaAcabou);
    f.fim.status = 0xC0000409;
    const Decisao d = r.dar(f);
    if (i == 0) {
      EXPECT_EQ(d.registros[0].textos[0], "0xC0000409");
      EXPECT_EQ(r.e.esperaAte, r.agora + 2);
    }
    for (const unsigned id : ids(d)) todos.push_back(id);
    if (i != 5) continue;
    r.dar(r.aberto(Desfecho::iniciado, 42));
    for (const unsigned id : ids(r.dar(r.acabou(true, true, 0xC0000005)))) todos.push_back(id);
  }
  EXPECT_EQ(std::count(todos.begin(), todos.end(), kEventoPaginaCaiu) +
                std::count(todos.begin(), todos.end(), kEventoSaiu),
            kAvisosPorHora);
  EXPECT_EQ(std::count(todos.begin(), todos.end(), kEventoQuedasNaHora), 1);
}

TEST(DecisaoDoVigia, UmaAtualizacaoDoNavegadorSoComOPcParado) {
  Roteiro r;
  r.noAr();
  const IdentidadeArquivo nova = arquivo(3000, 40, "121.0.1.0");
  // Each call moves the clock ten seconds, so the look is due; the idle times below count those
  // seconds in.
  const auto olhada = [&](const IdentidadeArquivo& atualizacao) {
    r.agora += 10;
    Fato f = r.olhada(r.e.pacote);
    f.leitura.atualizacao = atualizacao;
    f.leitura.versaoDoNavegador = "120.0.5.0";
    return r.dar(f);
  };
  // Someone at the PC: never.
  r.entrada = r.agora + 10;
  EXPECT_EQ(olhada(nova).passo, Passo::acompanhar);
  r.entrada = r.agora;
  // The ten seconds left out are added by the helper, so the look comes at exactly the idle time
  // needed.
  r.agora += kOciosoParaReabrir - 10;
  Decisao d = olhada(nova);
  EXPECT_EQ(d.passo, Passo::abrir);
  EXPECT_TRUE(d.fechar);
  ASSERT_EQ(ids(d), Ids{kEventoRenovado});
  EXPECT_EQ(d.registros[0].textos[1], "versão 120.0.5.0 para 121.0.1.0");
  // The browser did not swap it in: not tried again; another one is.
  r.dar(r.aberto(Desfecho::iniciado, 43));
  r.dar(Ocorrido::janelaMostrada);
  // The PC is still idle and the same update still waits; only the memory of having restarted for
  // it stops a loop of restarts.
  EXPECT_EQ(olhada(nova).passo, Passo::acompanhar);
  EXPECT_EQ(olhada(arquivo(3100, 50, "121.0.2.0")).passo, Passo::abrir);
  r.dar(r.aberto(Desfecho::iniciado, 44));
  r.dar(Ocorrido::janelaMostrada);
  EXPECT_EQ(olhada(IdentidadeArquivo{}).passo, Passo::acompanhar);
}

TEST(DecisaoDoVigia, UmRenovarIlegivelEDitoUmaVezPorValor) {
  const struct {
    const char* renovar;  // nullptr: no value
    Ids ids;              // what the first look with it says
  } olhadas[] = {
      {"3h30", {kEventoRenovarIlegivel}}, {"3h30", {}},  {"05:15", {}}, {"25:00", {kEventoRenovarIlegivel}},
      {"nunca", {}},                      {nullptr, {}}, {"", {}},      {"3h30", {kEventoRenovarIlegivel}},
  };
  Roteiro r;
  r.noAr();
  r.entrada = 1e9;  // someone at the PC all along: nothing else is done
  for (const auto& o : olhadas) {
    Pacote p = r.e.pacote;
    p.temRenovar = o.renovar != nullptr;
    p.renovar = o.renovar ? o.renovar : "";
    r.agora += 10;
    const Decisao d = r.dar(r.olhada(p));
    EXPECT_EQ(d.passo, Passo::acompanhar) << (o.renovar ? o.renovar : "(none)");
    EXPECT_EQ(ids(d), o.ids) << (o.renovar ? o.renovar : "(none)");
    if (!d.registros.empty()) {
      EXPECT_EQ(d.registros[0].textos, (std::vector<std::string>{o.renovar, "03:30"}));
    }
  }
}

TEST(DecisaoDoVigia, UmFechamentoQueNaoPegaNaoESeRepeteACadaOlhada) {
  // Started again by Windows on older arguments: the kiosk up shows the old page.
  Roteiro r(pacote("totem", "totem loja-47"), {"totem", "loja-12"}, true);
  r.dar(Ocorrido::inicio);
  const Fato adotado = r.noPerfil(42);
  r.dar(adotado);
  const auto quieta = [&] {
    r.agora += 600;
    return r.dar(r.olhada(r.e.pacote));
  };
  // Each quiet look closes it, and it is still there: a browser that cannot be ended.
  for (int vez = 1; vez <= kFechamentosSemEfeito; ++vez) {
    const Decisao d = quieta();
    ASSERT_EQ(d.passo, Passo::abrir) << vez;
    EXPECT_TRUE(d.fechar) << vez;
    const Decisao depois = r.dar(adotado);
    EXPECT_EQ(depois.passo, Passo::acompanhar) << vez;
    if (vez < kFechamentosSemEfeito) {
      EXPECT_EQ(ids(depois), Ids{}) << vez;
    } else {
      ASSERT_EQ(ids(depois), Ids{kEventoNaoFechou});
      EXPECT_EQ(depois.registros[0].textos, (std::vector<std::string>{"argumentos novos", "42", "3"}));
    }
  }
  // No more closes, at any look.
  for (int vez = 0; vez < 5; ++vez) {
    const Decisao d = quieta();
    EXPECT_EQ(d.passo, Passo::acompanhar);
    EXPECT_FALSE(d.fechar);
    EXPECT_EQ(ids(d), Ids{});
  }
  // Once it starts afresh another way (it fell, and a start made a new
  // one), closes are tried again when due.
  r.dar(r.acabou(true, true, 1));
  r.agora += 600;
  r.dar(r.aberto(Desfecho::iniciado, 43));
  r.dar(Ocorrido::janelaMostrada);
  EXPECT_EQ(r.e.fechamentosSemEfeito, 0);
  // A close that takes counts nothing.
  Roteiro s(pacote("totem", "totem loja-47"), {"totem", "loja-12"}, true);
  s.dar(Ocorrido::inicio);
  s.dar(adotado);
  s.agora += 600;
  EXPECT_EQ(s.dar(s.olhada(s.e.pacote)).passo, Passo::abrir);
  EXPECT_EQ(ids(s.dar(s.aberto(Desfecho::iniciado, 44))), Ids{});
  EXPECT_EQ(s.e.fechamentosSemEfeito, 0);
}

TEST(DecisaoDoVigia, UmRecomecoDepoisDeCadaCliente) {
  constexpr double kMinuto = kMinutoSemCliente;
  const struct {
    const char* nome;
    const char* ocioso;     // the package's Ocioso; null: none (5 minutes)
    double entradaAposJanela;  // when, after the first window, the last input came; negative: none since
    double olhadaAposEntrada;  // when the look comes after that input (or after the window)
    bool recomeca;
  } casos[] = {
      {"a customer, then 5 quiet minutes", nullptr, 30, 5 * kMinuto, true},
      {"a customer, 4 quiet minutes", nullptr, 30, 4 * kMinuto + 50, false},
      {"nobody touched it, an hour on", nullptr, -1, 60 * kMinuto, false},
      {"Ocioso 1", "1", 30, kMinuto, true},
      {"Ocioso 0", "0", 30, 600 * kMinuto, false},
      {"Ocioso nunca", "nunca", 30, 600 * kMinuto, false},
      // Before the kiosk's window: the person who started it, not a customer.
      {"input before the window", nullptr, -0.5, 60 * kMinuto, false},
  };
  for (const auto& c : casos) {
    Pacote p = pacote("totem", "totem loja-12");
    p.temOcioso = c.ocioso != nullptr;
    p.ocioso = c.ocioso ? c.ocioso : "";
    Roteiro r(p);
    r.dar(Ocorrido::inicio);
    r.dar(r.aberto(Desfecho::iniciado, 42));
    r.agora += 1;
    r.dar(Ocorrido::janelaMostrada);
    const double janela = r.agora;
    if (c.entradaAposJanela > 0 || c.entradaAposJanela < -0.1) r.entrada = janela + c.entradaAposJanela;
    r.agora = (c.entradaAposJanela >= 0 ? r.entrada : janela) + c.olhadaAposEntrada;
    const Decisao d = r.dar(r.olhada(p));
    EXPECT_EQ(d.passo, c.recomeca ? Passo::abrir : Passo::acompanhar) << c.nome;
    EXPECT_EQ(d.fechar, c.recomeca) << c.nome;
    if (c.recomeca) {
      ASSERT_EQ(ids(d), Ids{kEventoRenovado}) << c.nome;
      EXPECT_EQ(d.registros[0].textos[0], "depois de um cliente") << c.nome;
    } else {
      EXPECT_EQ(ids(d), Ids{}) << c.nome;
    }
  }
}

TEST(DecisaoDoVigia, NuncaDuasVezesParaOMesmoCliente) {
  // A customer, 5 quiet minutes: one fresh start. The next kiosk, which
  // nobody touches for an hour, stays; someone who keeps using it is never
  // cut; once they go, one more.
  Roteiro r;
  r.noAr();
  r.agora += 60;
  r.entrada = r.agora;
  r.agora += 5 * kMinutoSemCliente;
  ASSERT_EQ(r.dar(r.olhada(r.e.pacote)).passo, Passo::abrir);
  r.dar(r.noPerfil(0));
  r.dar(r.aberto(Desfecho::iniciado, 43));
  r.agora += 2;
  r.dar(Ocorrido::janelaMostrada);
  for (int i = 0; i < 360; ++i) {
    r.agora += 10;
    ASSERT_EQ(r.dar(r.olhada(r.e.pacote)).passo, Passo::acompanhar) << i;
  }
  // In use: input at every look, for an hour.
  for (int i = 0; i < 360; ++i) {
    r.agora += 10;
    r.entrada = r.agora - 1;
    ASSERT_EQ(r.dar(r.olhada(r.e.pacote)).passo, Passo::acompanhar) << i;
  }
  r.agora += 5 * kMinutoSemCliente;
  const Decisao d = r.dar(r.olhada(r.e.pacote));
  EXPECT_EQ(d.passo, Passo::abrir);
  EXPECT_EQ(ids(d), Ids{kEventoRenovado});
}

TEST(DecisaoDoVigia, ARenovacaoDiaria) {
  constexpr long long kDia = 160000;
  const auto em = [](long long dia, int h, int m) { return Relogio{dia, h * 60 + m}; };
  // A start at `quando` that gave the kiosk `processo`, and its window.
  const auto abrirEm = [](Roteiro& r, unsigned long processo, Relogio quando) {
    Fato f = r.aberto(Desfecho::iniciado, processo);
    f.relogio = quando;
    r.dar(f);
    r.dar(Ocorrido::janelaMostrada);
  };
  // A look, ten minutes after the last thing, at local time `quando`.
  const auto olharEm = [](Roteiro& r, Relogio quando) {
    r.agora += 600;
    Fato o = r.olhada(r.e.pacote);
    o.relogio = quando;
    return r.dar(o);
  };
  const struct {
    const char* nome;
    const char* renovar;  // nullptr: no value
    Relogio inicio;
    std::vector<std::pair<Relogio, bool>> olhadas;  // at a quiet moment: whether it renews
  } casos[] = {
      {"the default, 03:30", nullptr, em(kDia, 2, 0),
       {{em(kDia, 3, 29), false}, {em(kDia, 3, 30), true}, {em(kDia, 3, 31), false}, {em(kDia, 23, 0), false},
        {em(kDia + 1, 3, 40), true}}},
      {"a start after the hour is that day's renewal", "03:30", em(kDia, 8, 0),
       {{em(kDia, 9, 0), false}, {em(kDia + 1, 3, 29), false}, {em(kDia + 1, 3, 30), true}}},
      {"another hour", "22:15", em(kDia, 8, 0), {{em(kDia, 22, 14), false}, {em(kDia, 22, 20), true}}},
      {"never", "nunca", em(kDia, 2, 0), {{em(kDia, 3, 30), false}, {em(kDia + 5, 3, 30), false}}},
      {"empty: never", "", em(kDia, 2, 0), {{em(kDia + 5, 3, 30), false}}},
      {"not a time: the default", "3h30", em(kDia, 2, 0), {{em(kDia, 3, 30), true}}},
      // A clock set back repeats nothing, not even the day's renewal when
      // its hour comes again; the next day's still comes.
      {"a clock set back by hours", "03:30", em(kDia, 2, 0),
       {{em(kDia, 4, 0), true}, {em(kDia - 1, 23, 0), false}, {em(kDia - 1, 23, 59), false},
        {em(kDia, 3, 35), false}, {em(kDia + 1, 3, 30), true}}},
      {"a fall-back across the hour (US, 01:30)", "01:30", em(kDia, 0, 0),
       {{em(kDia, 1, 31), true}, {em(kDia, 1, 5), false}, {em(kDia, 1, 31), false}, {em(kDia + 1, 1, 30), true}}},
      {"a fall-back across the hour (EU, 02:45)", "02:45", em(kDia, 0, 0),
       {{em(kDia, 2, 50), true}, {em(kDia, 2, 10), false}, {em(kDia, 2, 50), false}}},
      {"midnight back to 23:00 (Chile)", "23:30", em(kDia, 20, 0),
       {{em(kDia, 23, 40), true}, {em(kDia + 1, 0, 0), false}, {em(kDia, 23, 35), false}, {em(kDia + 1, 23, 30), true}}},
      {"a time sync a minute back, just after", "03:30", em(kDia, 2, 0),
       {{em(kDia, 3, 30), true}, {em(kDia, 3, 29), false}, {em(kDia, 3, 30), false}}},
      {"a clock set back by days", "03:30", em(kDia, 2, 0),
       {{em(kDia, 3, 40), true}, {em(kDia - 3, 12, 0), false}, {em(kDia - 2, 3, 30), true}}},
      // A clock set forward by days renews once.
      {"a clock set forward", "03:30", em(kDia, 8, 0), {{em(kDia + 3, 12, 0), true}, {em(kDia + 3, 12, 10), false}}},
  };
  for (const auto& c : casos) {
    Pacote p = pacote("totem", "totem loja-12");
    p.temRenovar = c.renovar != nullptr;
    if (c.renovar) p.renovar = c.renovar;
    Roteiro r(p);
    r.dar(Ocorrido::inicio);
    abrirEm(r, 42, c.inicio);
    for (const auto& [quando, renova] : c.olhadas) {
      const Decisao d = olharEm(r, quando);
      EXPECT_EQ(d.passo == Passo::abrir, renova) << c.nome << " at " << quando.dia << " " << quando.minutos;
      if (!renova) continue;
      // (After a 2005 for a Renovar that is no time.)
      ASSERT_FALSE(d.registros.empty()) << c.nome;
      EXPECT_EQ(ids(d).back(), kEventoRenovado) << c.nome;
      EXPECT_EQ(d.registros.back().textos[0], "renovação diária") << c.nome;
      abrirEm(r, 43, quando);
    }
  }
  // A fresh start (a fall) after the clock went back across the hour is no
  // renewal of an earlier day: the hour coming again renews nothing.
  {
    Roteiro r;
    r.dar(Ocorrido::inicio);
    abrirEm(r, 42, em(kDia, 3, 31));
    abrirEm(r, 43, em(kDia, 2, 45));
    EXPECT_EQ(olharEm(r, em(kDia, 3, 35)).passo, Passo::acompanhar);
  }
  // Someone at the PC: it waits for the quiet moment.
  Roteiro r;
  r.dar(Ocorrido::inicio);
  abrirEm(r, 42, em(kDia, 2, 0));
  r.entrada = r.agora + 600 - 5;
  EXPECT_EQ(olharEm(r, em(kDia, 3, 40)).passo, Passo::acompanhar);
}

// The keys are held on the kiosk's browser from its first window until it
// is gone, closed, handed over or the watchman ends; never before it shows.
TEST(DecisaoDoVigia, AsTeclasSoComOQuiosqueNoAr) {
  Roteiro r;
  EXPECT_EQ(r.dar(Ocorrido::inicio).teclasDe, 0u);
  EXPECT_EQ(r.dar(r.aberto(Desfecho::iniciado, 42)).teclasDe, 0u) << "found, no window yet";
  EXPECT_EQ(r.dar(Ocorrido::janelaMostrada).teclasDe, 42u);
  r.agora += 10;
  EXPECT_EQ(r.dar(r.olhada(r.e.pacote)).teclasDe, 42u);
  Fato semJanela = r.fato(Ocorrido::semJanela);
  semJanela.fim.mostrouJanela = true;
  EXPECT_EQ(r.dar(semJanela).teclasDe, 42u) << "awaiting its end";
  EXPECT_EQ(r.dar(r.acabou(true, true, 0)).teclasDe, 0u) << "closed";
  // The next one, adopted as it is: held once its window is said.
  EXPECT_EQ(r.dar(r.noPerfil(77)).teclasDe, 0u);
  EXPECT_EQ(r.dar(Ocorrido::janelaMostrada).teclasDe, 77u);
  // A page process that crashed: the kiosk is closed.
  Fato caiu = r.fato(Ocorrido::paginaAcabou);
  caiu.fim.status = 0xC0000005;
  EXPECT_EQ(r.dar(caiu).teclasDe, 0u);

  // Whatever ends the guard: a fresh start, a stop, the session's end, a hand-over.
  const struct {
    const char* nome;
    std::function<Decisao(Roteiro&)> fim;
  } fins[] = {
      {"a fresh start after a customer",
       [](Roteiro& s) {
         s.e.pacote.temOcioso = true;
         s.e.pacote.ocioso = "1";
         s.entrada = s.agora + 1;
         s.agora += 1 + kMinutoSemCliente + 10;
         return s.dar(s.olhada(s.e.pacote));
       }},
      {"parar", [](Roteiro& s) { return s.dar(Ocorrido::parar); }},
      {"the session's end", [](Roteiro& s) { return s.dar(Ocorrido::fimDaSessao); }},
      {"a hand-over",
       [](Roteiro& s) {
         s.agora += 10;
         s.dar(s.olhada(s.e.pacote, kNovo));
         return s.dar(s.confirmacao(s.e.pacote, kNovo));
       }},
  };
  for (const auto& c : fins) {
    Roteiro s;
    s.noAr();
    const Decisao d = c.fim(s);
    EXPECT_NE(d.passo, Passo::acompanhar) << c.nome;
    EXPECT_EQ(d.teclasDe, 0u) << c.nome;
  }
}

// Windows removed the keyboard hook and it was put back: said once per
// watchman, whichever kiosk.
TEST(DecisaoDoVigia, UmTecladoRepostoEDitoUmaVez) {
  Roteiro r;
  r.noAr();
  r.agora += 10;
  EXPECT_EQ(ids(r.dar(r.olhada(r.e.pacote))), Ids{});
  Fato reposto = r.olhada(r.e.pacote);
  reposto.tecladoReposto = true;
  r.agora += 10;
  reposto.agora = r.agora;
  const Decisao d = r.dar(reposto);
  ASSERT_EQ(ids(d), Ids{kEventoTecladoReposto});
  EXPECT_EQ(d.registros[0].textos[1], "42");
  r.agora += 10;
  reposto.agora = r.agora;
  EXPECT_EQ(ids(r.dar(reposto)), Ids{}) << "again, same kiosk";
  r.dar(r.acabou(true, true, 0));
  r.dar(r.aberto(Desfecho::iniciado, 43));
  r.dar(Ocorrido::janelaMostrada);
  r.agora += 10;
  reposto.agora = r.agora;
  EXPECT_EQ(ids(r.dar(reposto)), Ids{}) << "again, the next kiosk";
}

TEST(DecisaoDoVigia, AsOutrasJanelasDoNavegadorSaoFechadas) {
  using Alcas = std::vector<std::uintptr_t>;
  const struct {
    const char* nome;
    std::vector<JanelaDoNavegador> janelas;  // reported after the kiosk's window showed
    Alcas fechadas;
    const char* titulo;  // of the 1011; null: none
  } casos[] = {
      {"the kiosk's own", {kQuiosque}, {}, nullptr},
      {"the page's dialogs, owned by the kiosk's", {kDialogo, kDoDialogo, kQuiosque}, {}, nullptr},
      {"a new window in front", {kNova, kQuiosque}, {200}, "Nova guia"},
      {"an incognito window and the task manager: one record", {kQuiosque, kAnonima, kTarefas}, {201, 202},
       "Nova guia anônima"},
      {"another window's dialog goes with it", {kSairDaNova, kNova, kQuiosque}, {200}, "Nova guia"},
      {"a dialog whose owner is not shown", {kQuiosque, kSemDona}, {300}, "(sem título)"},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.dar(Ocorrido::inicio);
    Fato aberto = r.aberto(Desfecho::iniciado, 42);
    aberto.lancamento.navegador = "C:\\Edge\\msedge.exe";
    r.dar(aberto);
    r.dar(r.janelas({kQuiosque}, Ocorrido::janelaMostrada));
    r.agora += 1;
    const Decisao d = r.dar(r.janelas(c.janelas));
    EXPECT_EQ(d.passo, Passo::acompanhar) << c.nome;
    EXPECT_FALSE(d.fechar) << c.nome;
    EXPECT_EQ(d.fecharJanelas, c.fechadas) << c.nome;
    if (!c.titulo) {
      EXPECT_EQ(ids(d), Ids{}) << c.nome;
      continue;
    }
    ASSERT_EQ(ids(d), Ids{kEventoOutraJanela}) << c.nome;
    EXPECT_EQ(d.registros[0].tipo, TipoEvento::informacao) << c.nome;
    EXPECT_EQ(d.registros[0].textos, (std::vector<std::string>{c.titulo, "C:\\Edge\\msedge.exe", "42"})) << c.nome;
  }
}

TEST(DecisaoDoVigia, UmaOutraJanelaDitaUmaVezPorAbertura) {
  Roteiro r;
  r.dar(Ocorrido::inicio);
  r.dar(r.aberto(Desfecho::iniciado, 42));
  // Already beside it as its window shows: said after the opening.
  Decisao d = r.dar(r.janelas({kQuiosque, kNova}, Ocorrido::janelaMostrada));
  EXPECT_EQ(ids(d), (Ids{kEventoAberto, kEventoOutraJanela}));
  EXPECT_EQ(d.fecharJanelas, std::vector<std::uintptr_t>{200});
  // Closed; another one later in the run is closed too, and not said.
  r.agora += 0.25;
  EXPECT_EQ(ids(r.dar(r.janelas({kQuiosque}))), Ids{});
  r.agora += 30;
  d = r.dar(r.janelas({kTarefas, kQuiosque}));
  EXPECT_EQ(d.fecharJanelas, std::vector<std::uintptr_t>{202});
  EXPECT_EQ(ids(d), Ids{});
  // Still closing, reported again for another change: not asked twice.
  r.agora += 0.25;
  EXPECT_TRUE(r.dar(r.janelas({kTarefas, kDialogo, kQuiosque})).fecharJanelas.empty());
  // The next kiosk says it again, whatever its window's handle.
  r.agora += 600;
  r.dar(r.acabou(true, true, 0));
  r.dar(r.aberto(Desfecho::iniciado, 43));
  r.dar(r.janelas({{500, 0, "Loja 12"}}, Ocorrido::janelaMostrada));
  d = r.dar(r.janelas({{500, 0, "Loja 12"}, kNova}));
  EXPECT_EQ(d.fecharJanelas, std::vector<std::uintptr_t>{200});
  EXPECT_EQ(ids(d), Ids{kEventoOutraJanela});
}

TEST(DecisaoDoVigia, UmQuiosqueAdotadoGuardaAJanelaDaFrente) {
  // Up before the watchman with two windows of its own: which one the
  // kiosk opened cannot be told; the one in front, which a customer has
  // before them, stays. Its owned dialogs, in front of it, are no choice.
  const struct {
    const char* nome;
    std::vector<JanelaDoNavegador> janelas;
    std::vector<std::uintptr_t> fechadas;
  } casos[] = {
      {"the kiosk in front", {kQuiosque, kNova}, {200}},
      {"the new window in front", {kNova, kQuiosque}, {100}},
      {"the kiosk's dialog in front", {kDialogo, kNova, kQuiosque}, {200}},
      {"a dialog whose owner is not shown in front", {kSemDona, kQuiosque}, {300}},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.dar(Ocorrido::inicio);
    r.dar(r.noPerfil(42));
    const Decisao d = r.dar(r.janelas(c.janelas, Ocorrido::janelaMostrada));
    EXPECT_EQ(d.fecharJanelas, c.fechadas) << c.nome;
    EXPECT_EQ(ids(d), (Ids{kEventoAberto, kEventoOutraJanela})) << c.nome;
  }
}

// Adopted while a modal dialog of the kiosk's is up (a file chooser):
// Windows disables the owner, so the report holds the dialog alone. The
// kiosk's own is its owner: neither the dialog nor, once it is gone, the
// kiosk's window is closed.
TEST(DecisaoDoVigia, UmQuiosqueAdotadoComUmDialogoModal) {
  Roteiro r;
  r.dar(Ocorrido::inicio);
  r.dar(r.noPerfil(42));
  const JanelaDoNavegador escolher = {101, 100, "Abrir"};
  Decisao d = r.dar(r.janelas({escolher}, Ocorrido::janelaMostrada));
  EXPECT_TRUE(d.fecharJanelas.empty());
  EXPECT_EQ(ids(d), Ids{kEventoAberto});
  r.agora += 3;
  d = r.dar(r.janelas({kQuiosque}));
  EXPECT_TRUE(d.fecharJanelas.empty());
  EXPECT_FALSE(d.fechar);
  EXPECT_EQ(ids(d), Ids{});
}

TEST(DecisaoDoVigia, UmaJanelaQueFicaLevaOQuiosque) {
  const struct {
    const char* nome;
    double rodou;     // how long the kiosk had run when the window showed
    double foiEm;     // when the window went, after its close; negative: never
    bool fechar;      // the kiosk closed and started afresh
    Passo passo;
    const char* reabre;
  } casos[] = {
      {"gone at once", 600, 0.3, false, Passo::acompanhar, nullptr},
      {"gone just within the bound", 600, kJanelaQueFica - 0.25, false, Passo::acompanhar, nullptr},
      {"stays, after a long run: started afresh at once", 600, -1, true, Passo::abrir, "agora"},
      // One that stays at every start backs off.
      {"stays, after a short run: the back-off", 10, -1, true, Passo::esperar, "em 2 s"},
  };
  for (const auto& c : casos) {
    Roteiro r;
    r.noAr();
    r.dar(r.janelas({kQuiosque}));
    r.agora += c.rodou;
    const double pedido = r.agora;
    ASSERT_EQ(r.dar(r.janelas({kQuiosque, kSairDaNova, kNova})).fecharJanelas, std::vector<std::uintptr_t>{200})
        << c.nome;
    // A report is asked for when it is due gone.
    EXPECT_EQ(janelasDevidas(r.e), pedido + kJanelaQueFica) << c.nome;
    Decisao d;
    if (c.foiEm >= 0) {
      r.agora = pedido + c.foiEm;
      d = r.dar(r.janelas({kQuiosque}));
      EXPECT_EQ(janelasDevidas(r.e), 0) << c.nome;
    } else {
      r.agora = pedido + kJanelaQueFica - 0.25;
      EXPECT_FALSE(r.dar(r.janelas({kQuiosque, kNova})).fechar) << c.nome;
      r.agora = janelasDevidas(r.e);
      d = r.dar(r.janelas({kQuiosque, kSairDaNova, kNova}));
    }
    EXPECT_EQ(d.fechar, c.fechar) << c.nome;
    EXPECT_EQ(d.passo, c.passo) << c.nome;
    EXPECT_TRUE(d.fecharJanelas.empty()) << c.nome;
    if (!c.reabre) {
      EXPECT_EQ(ids(d), Ids{}) << c.nome;
      continue;
    }
    EXPECT_EQ(d.tela, Tela::desligada) << c.nome;
    EXPECT_FALSE(r.e.quiosqueNoAr) << c.nome;
    ASSERT_EQ(ids(d), Ids{kEventoJanelaFicou}) << c.nome;
    EXPECT_EQ(d.registros[0].tipo, TipoEvento::aviso) << c.nome;
    EXPECT_EQ(d.registros[0].textos, (std::vector<std::string>{"Nova guia", "42", c.reabre})) << c.nome;
  }
}
