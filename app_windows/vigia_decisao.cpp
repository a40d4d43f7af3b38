#include "vigia_decisao.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "linha_comando.h"
#include "opcoes.h"
#include "texto.h"

namespace {

std::vector<std::string> dividir(const std::string& linha) { return argumentosDaLinha(u"\"v\" " + paraUtf16(linha)); }

bool mesmaPagina(const std::string& modo, const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const Abertura x = lerOpcoes(modo, a), y = lerOpcoes(modo, b);
  return x.endereco == y.endereco && x.emQuiosque == y.emQuiosque;
}

bool terminal(Mudanca m) { return m != Mudanca::nenhuma && m != Mudanca::novosArgumentos; }

Tela tela(bool ligada) { return ligada ? Tela::ligada : Tela::desligada; }

Decisao passo(Passo p) {
  Decisao d;
  d.passo = p;
  return d;
}

// What a look finds: the package to be taken (`pacote`), the file at the
// path (`atual`) and the change, against the package as last seen. While an
// install runs, nothing. A file whose successor never took over counts as
// its own until another comes: tried at every look, it would write 1005 a
// few times a minute.
Mudanca verMudanca(EstadoDoVigia& e, const Leitura& l, Pacote& pacote, IdentidadeArquivo& atual) {
  pacote = l.instalando ? e.pacote : pacoteVisto(l.pacote, e.pacote);
  if (!l.instalando) e.lido = l.arquivo;
  atual = l.instalando ? e.arquivo : e.lido;
  const IdentidadeArquivo& meu = e.recusado.existe && mesmoArquivo(e.recusado, atual) ? atual : e.arquivo;
  return mudancaInstalada(meu, atual, e.pacote, pacote, l.instalando, e.modo);
}

// Closes the kiosk and starts it afresh, at once.
Decisao deNovo(EstadoDoVigia& e, Decisao d) {
  e.quiosqueNoAr = false;
  e.espera = 0;
  e.fase = Fase::abrindo;
  d.tela = Tela::desligada;
  d.fechar = true;
  d.passo = Passo::abrir;
  return d;
}

// Closes the kiosk and starts it afresh for `motivo`; the next start says
// whether the close took.
Decisao renovar(EstadoDoVigia& e, Decisao d, const char* motivo) {
  e.motivoDoFechamento = motivo;
  return deNovo(e, d);
}

// The kiosk is followed on; once nobody uses the PC, it is closed and
// started afresh when its page is of older arguments, when a browser update
// waits beside it (the browser swaps it in as it ends; one that it did not
// swap is not tried again), or when the day's renewal is due. And once
// someone used it since it came up and then nobody for Ocioso minutes: the
// next customer finds the start page, whatever the last one left.
Decisao seguirNoAr(EstadoDoVigia& e, const Fato& f, Decisao d) {
  const Leitura& l = f.leitura;
  e.atualizacaoLida = l.atualizacao;
  const bool atualizar = l.atualizacao.existe && !mesmaLeitura(l.atualizacao, e.atualizacaoFeita);
  const int hora = horaDeRenovar(e.pacote);
  d.passo = Passo::acompanhar;
  if (renovarIlegivel(e.pacote) && e.pacote.renovar != e.renovarDito) {
    e.renovarDito = e.pacote.renovar;
    d.registros.push_back(eventoDeRenovarIlegivel(e.pacote.renovar));
  }
  const int minutos = minutosSemCliente(e.pacote);
  const bool clienteSaiu = minutos > 0 && f.ultimaEntrada > e.noArDesde &&
                           f.agora - f.ultimaEntrada >= minutos * kMinutoSemCliente;
  const bool quieto = momentoQuieto(f.agora, f.ultimaEntrada);
  if (!quieto && !clienteSaiu) return d;
  // Closes that kept leaving the kiosk up (a browser that cannot be ended)
  // are not tried at every look: it stays as it is until it starts afresh
  // another way (a fall, a person's close).
  if (e.fechamentosSemEfeito >= kFechamentosSemEfeito) return d;
  if (quieto && e.paginaAntiga) return renovar(e, d, "argumentos novos");
  if (quieto && atualizar) {
    e.atualizacaoFeita = l.atualizacao;
    d.registros.push_back(eventoDeAtualizacao(l.versaoDoNavegador, l.atualizacao.versao));
    return renovar(e, d, "uma atualização do navegador");
  }
  if (quieto && renovacaoDevida(hora, f.relogio, e.renovadoEm)) {
    d.registros.push_back(eventoDeRenovacaoDiaria(hora));
    return renovar(e, d, "renovação diária");
  }
  if (clienteSaiu) {
    d.registros.push_back(eventoDepoisDoCliente(minutos));
    return renovar(e, d, "depois de um cliente");
  }
  return d;
}

// After a look that changed nothing to be acted on: the run or the wait goes on.
Decisao seguir(EstadoDoVigia& e, const Fato& f, Decisao d) {
  if (e.fase == Fase::noAr) return seguirNoAr(e, f, d);
  d.passo = Passo::esperar;
  return d;
}

// A look at the package and the watchman's own file, when one is due. New
// arguments are taken at once for the next start; a change that ends the
// watchman is looked at again a moment later.
Decisao olhar(EstadoDoVigia& e, const Fato& f, Decisao d) {
  if (f.agora < e.proximaOlhada) return seguir(e, f, d);
  e.proximaOlhada = f.agora + kRevisao / 1000.0;
  Pacote agora;
  IdentidadeArquivo atual;
  const Mudanca m = verMudanca(e, f.leitura, agora, atual);
  if (m != Mudanca::removido) e.removidoDesde = -1;
  if (terminal(m)) {
    e.aConfirmar = m;
    e.vistoAntes = atual;
    d.passo = Passo::confirmar;
    return d;
  }
  e.pacote = agora;
  if (m == Mudanca::novosArgumentos) {
    const std::vector<std::string> novos = dividir(agora.argumentos);
    e.paginaAntiga = e.paginaAntiga || !mesmaPagina(e.modo, e.argumentos, novos);
    e.argumentos = novos;
    d.registros.push_back(eventoDeNovosArgumentos(agora.argumentos));
  }
  d.tela = tela(telaLigada(e.quiosqueNoAr, e.pacote));
  return seguir(e, f, d);
}

// A change that ends this watchman, confirmed: its end alone, or its
// successor started from the new file (this profile's kiosk closed first
// for another edition's). The successor gets the page the kiosk shows as
// its own; arguments not yet applied, it reads from the package as still
// to come.
Decisao passarAVez(EstadoDoVigia& e, Mudanca m, Decisao d) {
  const bool noAr = e.fase == Fase::noAr;
  e.quiosqueNoAr = false;
  d.tela = Tela::desligada;
  switch (m) {
    case Mudanca::semVigia:
      d.registros.push_back(eventoSemVigia(e.arquivo.versao));
      d.abrirSeNaoHouver = true;
      d.passo = Passo::terminar;
      return d;
    case Mudanca::removido:
      d.registros.push_back(eventoDeRemocao(e.arquivo.versao, e.caminho));
      d.passo = Passo::terminar;
      return d;
    case Mudanca::trocarEdicao:
      d.fecharQuiosque = true;
      d.sucessor = e.pacote.edicao;
      d.registros.push_back(eventoDeOutraEdicao(e.modo, e.pacote.edicao, e.arquivo.versao, e.novo.versao));
      break;
    default:
      d.sucessor = e.modo;
      d.registros.push_back(eventoDeNovaVersao(e.arquivo.versao, e.novo.versao, e.caminho));
      break;
  }
  d.entregar = comMarca(noAr ? e.abertos : e.argumentos);
  d.passo = Passo::passarAVez;
  return d;
}

Decisao confirmar(EstadoDoVigia& e, const Fato& f) {
  Pacote depois;
  IdentidadeArquivo revisto;
  const Mudanca m = e.aConfirmar;
  e.aConfirmar = Mudanca::nenhuma;
  const bool confirmada = verMudanca(e, f.leitura, depois, revisto) == m && mesmaLeitura(e.vistoAntes, revisto);
  e.pacote = depois;  // the edition a successor is of, among the rest
  if (confirmada && m == Mudanca::removido && e.removidoDesde < 0) e.removidoDesde = f.agora;
  if (!confirmada || !agirJa(m, e.removidoDesde, f.agora)) return seguir(e, f, {});
  e.novo = revisto;
  return passarAVez(e, m, {});
}

// A wait between starts of `espera` seconds, or the next start at once.
Decisao esperarOuAbrir(EstadoDoVigia& e, const Fato& f, Decisao d, bool semNavegador) {
  if (e.espera > 0) {
    e.fase = Fase::esperando;
    e.esperaAte = f.agora + e.espera;
    e.semNavegador = semNavegador;
    d.passo = Passo::esperar;
  } else {
    e.fase = Fase::abrindo;
    d.passo = Passo::abrir;
  }
  return d;
}

// A run that ended, counted the one way for every row that counts one:
// the back-off and the row of failures follow it; then its record (`aviso`,
// made once the next wait is known; none when it gives none), within the
// hour's quota for a fall (`queda`); then the back-off's cap, once reached.
void contarExecucao(EstadoDoVigia& e, const Fato& f, Queda como, bool queda, double duracao, bool mostrouJanela,
                    Decisao& d, const std::function<std::optional<Evento>()>& aviso) {
  const int anterior = e.espera;
  e.espera = esperaAposExecucao(como, duracao, mostrouJanela, e.espera);
  e.falhas = e.espera > 0 ? e.falhas + 1 : 0;
  const std::optional<Evento> registro = aviso();
  if (queda) {
    const RegistroDaQueda cota = registrarQueda(e.cota, f.agora);
    if (cota.aviso && registro) d.registros.push_back(*registro);
    if (cota.resumo) d.registros.push_back(eventoDeQuedasNaHora(cota.quedasNaHora));
  } else if (registro) {
    d.registros.push_back(*registro);
  }
  if (chegouAoLimite(anterior, e.espera)) d.registros.push_back(eventoDeFalhas(e.falhas, e.espera));
}

// The kiosk went away: a person's close starts it again at once; a failure
// is recorded (within the hour's quota) and backs off.
Decisao acabou(EstadoDoVigia& e, const Fato& f, Decisao d) {
  const FimDaEspera& fim = f.fim;
  e.quiosqueNoAr = false;
  d.tela = Tela::desligada;
  const Queda queda = comoAcabou(fim, entradaDePessoa(e.inicio, f.agora, f.ultimaEntrada));
  // On the kiosk's profile, yet no window within the bound: a start
  // handed to it would be lost too.
  d.encerrar = encerrarAntesDeAbrir(fim);
  const double duracao = e.processo ? f.agora - e.inicio : 0;
  const bool pessoa = queda == Queda::fechadoPorPessoa;
  contarExecucao(e, f, queda, !pessoa, duracao, fim.mostrouJanela, d, [&] {
    return pessoa ? eventoDeFechamento(duracao) : eventoDeSaida(fim, e.processo, duracao, e.espera);
  });
  return esperarOuAbrir(e, f, d, false);
}

// A look at the kiosk found none of its windows: closed (its end is awaited
// a moment), or not shown yet and still within the window's grace, or never
// shown in time: a run that failed, the browser still on the profile.
Decisao semJanela(EstadoDoVigia& e, const Fato& f) {
  if (f.fim.mostrouJanela) return passo(Passo::aguardarFim);
  if (f.agora - e.seguidoDesde < kPrazoNavegador / 1000.0) return passo(Passo::acompanhar);
  Fato fim = f;
  fim.fim.acontecimento = Acontecimento::fimDoNavegador;
  fim.fim.terminou = false;
  return acabou(e, fim, {});
}

// The kiosk closed for what went wrong while its browser runs on, and
// started afresh as a failed run (`queda`: a fall, within the hour's quota):
// the back-off keeps what goes wrong at every start from spinning. `aviso`
// is its record, given the run's length.
Decisao fecharPorFalha(EstadoDoVigia& e, const Fato& f, bool queda, const std::function<Evento(double)>& aviso,
                       Decisao d = {}) {
  d.fechar = true;
  d.tela = Tela::desligada;
  const bool mostrou = e.quiosqueNoAr;
  e.quiosqueNoAr = false;
  const double duracao = f.agora - e.inicio;
  contarExecucao(e, f, Queda::falhou, queda, duracao, mostrou, d, [&] { return aviso(duracao); });
  return esperarOuAbrir(e, f, d, false);
}

// A page process ended. Any status but 0 leaves the page dead while the
// browser and its window stay: the kiosk is closed and started afresh,
// counted as a fall, so that a page that crashes at every load does not spin.
Decisao paginaAcabou(EstadoDoVigia& e, const Fato& f) {
  if (!renderizadorFalhou(f.fim.status)) return passo(Passo::acompanhar);
  return fecharPorFalha(e, f, true, [&](double duracao) {
    return eventoDePaginaCaida(f.fim.status, e.processo, duracao, e.espera);
  });
}

const JanelaDoNavegador* achar(const std::vector<JanelaDoNavegador>& janelas, std::uintptr_t j) {
  const auto w = std::find_if(janelas.begin(), janelas.end(), [&](const JanelaDoNavegador& w) { return w.alca == j; });
  return w == janelas.end() ? nullptr : &*w;
}

std::string tituloDe(const std::vector<JanelaDoNavegador>& janelas, std::uintptr_t j) {
  const JanelaDoNavegador* w = achar(janelas, j);
  return w ? w->titulo : std::string();
}

// The kiosk browser's visible windows, as the platform reported them. The
// kiosk's own and what it owns (the page's dialogs and prompts) stay; any
// other is asked to close at once (a new window, an incognito one, the
// browser's task manager, a page's popup), said once a run (1011). A window
// owned by another goes with its owner: asked itself, a "Leave site?" of
// that owner would only cancel. The kiosk's own is learned from the first
// report: the front window's root owner (a kiosk adopted with several
// keeps the one a customer has before them). A window still there
// kJanelaQueFica after its close (a page that asks to stay) cannot be ended
// alone, being the browser's: the kiosk is closed and started afresh, as a
// failed run, so that one that stays at every start backs off (2008).
Decisao outrasJanelas(EstadoDoVigia& e, const Fato& f, Decisao d) {
  d.passo = Passo::acompanhar;
  const std::vector<JanelaDoNavegador>& janelas = f.janelas;
  const auto aberta = [&](std::uintptr_t j) { return achar(janelas, j) != nullptr; };
  const auto raiz = [](const JanelaDoNavegador& w) { return w.dona ? w.dona : w.alca; };
  if (!e.janelaDoQuiosque && !janelas.empty()) {
    const auto frente = std::find_if(janelas.begin(), janelas.end(), [&](const auto& w) { return aberta(raiz(w)); });
    // None whose root is shown: the front one's root all the same (a modal
    // dialog of the kiosk's, which disables its owner and so hides it from
    // the report, names the kiosk's window).
    e.janelaDoQuiosque = raiz(frente != janelas.end() ? *frente : janelas.front());
  }
  auto& fechando = e.fechando;
  fechando.erase(std::remove_if(fechando.begin(), fechando.end(), [&](const auto& j) { return !aberta(j.janela); }),
                 fechando.end());
  for (const auto& j : fechando)
    if (f.agora >= j.ate) {
      const std::string titulo = tituloDe(janelas, j.janela);
      return fecharPorFalha(
          e, f, false, [&](double) { return eventoDeJanelaQueFica(titulo, e.processo, e.espera); }, d);
    }
  for (const JanelaDoNavegador& w : janelas) {
    if (raiz(w) == e.janelaDoQuiosque) continue;
    const std::uintptr_t alvo = aberta(raiz(w)) ? raiz(w) : w.alca;
    if (std::any_of(fechando.begin(), fechando.end(), [&](const auto& j) { return j.janela == alvo; })) continue;
    fechando.push_back({alvo, f.agora + kJanelaQueFica});
    d.fecharJanelas.push_back(alvo);
    if (!std::exchange(e.outraJanelaDita, true))
      d.registros.push_back(eventoDeOutraJanela(tituloDe(janelas, alvo), e.navegador, e.processo));
  }
  return d;
}

Decisao comecar(EstadoDoVigia& e) {
  Decisao d = passo(Passo::abrir);
  d.pedirReinicio = true;
  d.registros.push_back(eventoDeInicio(e.modo, e.argumentos, e.versao, e.usuario));
  e.fase = Fase::abrindo;
  return d;
}

// The profile looked at before a start. A kiosk up (back by hand, or before
// a hand-over) is followed as it is, and counts as the day's renewal; right
// after a close to start afresh, that close did not take.
Decisao perfilVisto(EstadoDoVigia& e, const Fato& f) {
  if (!f.processo) return passo(Passo::lancar);
  Decisao d = passo(Passo::acompanhar);
  if (!e.motivoDoFechamento.empty() && ++e.fechamentosSemEfeito == kFechamentosSemEfeito)
    d.registros.push_back(eventoDeFechamentoSemEfeito(e.motivoDoFechamento, f.processo, e.fechamentosSemEfeito));
  e.motivoDoFechamento.clear();
  e.renovadoEm = renovadoAoAbrir(horaDeRenovar(e.pacote), f.relogio, e.renovadoEm);
  e.inicio = e.seguidoDesde = e.noArDesde = f.agora;
  e.processo = f.processo;
  e.navegador = f.lancamento.navegador;
  e.ultimoErro = 0;
  e.fase = Fase::noAr;
  return d;
}

// A look for the started browser: found, it is followed. Not found within
// the window's grace: the process started is ended (stuck before it could
// take the profile, it would hold every later start), and the run failed at
// once. The process started ended and no browser took the profile within
// kToleranciaAposFim of that: the run failed at once too.
Decisao procurado(EstadoDoVigia& e, const Fato& f, Decisao d) {
  if (f.processo) {
    e.processo = f.processo;
    e.seguidoDesde = f.agora;
    e.fase = Fase::noAr;
    d.passo = Passo::acompanhar;
    return d;
  }
  bool falhou = f.agora - e.inicio >= kPrazoNavegador / 1000.0;
  d.encerrarIniciado = falhou && !f.iniciadoTerminou;
  if (!falhou && f.iniciadoTerminou) {
    if (e.iniciadoTerminouEm < 0) e.iniciadoTerminouEm = f.agora;
    falhou = f.agora - e.iniciadoTerminouEm >= kToleranciaAposFim;
  }
  if (!falhou) {
    d.passo = Passo::procurar;
    return d;
  }
  e.processo = 0;
  Fato nada = f;
  nada.fim = FimDaEspera{};
  return acabou(e, nada, d);
}

// A start made. No browser, or one that cannot start (an update swapping
// its file): a failed run at once, tried again with the back-off, its error
// said once per row. Started: it counts as the day's renewal, and the
// browser is looked for on the profile.
Decisao aberto(EstadoDoVigia& e, const Fato& f) {
  Decisao d;
  e.fase = Fase::abrindo;
  e.inicio = f.desde;
  e.processo = 0;
  e.navegador = f.lancamento.navegador;
  const Lancamento& feito = f.lancamento;
  e.motivoDoFechamento.clear();
  // With no browser, no profile was prepared: that says nothing of it.
  if (feito.desfecho != Desfecho::semNavegador && registrarPerfilNaoPublico(feito.erroPerfil, e.perfilAvisado))
    d.registros.push_back(eventoDePerfilNaoPublico(e.perfil, feito.erroPerfil));
  if (feito.desfecho != Desfecho::iniciado) {
    const bool semNavegador = feito.desfecho == Desfecho::semNavegador;
    contarExecucao(e, f, Queda::falhou, false, 0, false, d, [&]() -> std::optional<Evento> {
      const unsigned id = semNavegador ? kEventoSemNavegador : kEventoNaoAbriu;
      if (id == std::exchange(e.ultimoErro, id)) return std::nullopt;
      return semNavegador ? eventoSemNavegador(e.modo, feito.endereco, e.espera)
                          : eventoDeFalhaAoAbrir(feito.navegador, feito.erro, e.espera);
    });
    return esperarOuAbrir(e, f, d, semNavegador);
  }
  e.renovadoEm = renovadoAoAbrir(horaDeRenovar(e.pacote), f.relogio, e.renovadoEm);
  e.ultimoErro = 0;
  e.paginaAntiga = false;
  e.fechamentosSemEfeito = 0;
  e.iniciado = feito.processo;
  e.iniciadoTerminouEm = -1;
  if (e.abertos != e.argumentos) {
    // Windows' restart after a crash starts with what the kiosk shows.
    e.abertos = e.argumentos;
    d.pedirReinicio = true;
  }
  return procurado(e, f, d);
}

}  // namespace

std::vector<std::string> comMarca(const std::vector<std::string>& argumentos) {
  std::vector<std::string> marcados = {kReiniciado};
  marcados.insert(marcados.end(), argumentos.begin(), argumentos.end());
  return marcados;
}

EstadoDoVigia estadoInicial(const std::string& modo, const std::vector<std::string>& proprios, bool reiniciado,
                            const Pacote& pacote, const std::string& caminho, const IdentidadeArquivo& arquivo) {
  EstadoDoVigia e;
  e.modo = modo;
  e.pacote = pacote;
  e.caminho = caminho;
  e.arquivo = e.lido = arquivo;
  // Started again by Windows or by the watchman it replaces: those
  // arguments are what the kiosk shows, but the package may have installed
  // others, or this edition in place of another, since.
  e.doPacote = reiniciado && argumentosDoPacote(pacote, modo);
  e.argumentos = e.doPacote ? dividir(pacote.argumentos) : proprios;
  e.abertos = proprios;  // the page of a kiosk already up
  e.paginaAntiga = !mesmaPagina(modo, e.argumentos, proprios);
  return e;
}

namespace {

Decisao decidirPasso(EstadoDoVigia& e, const Fato& f) {
  switch (f.o) {
    case Ocorrido::inicio:
      // Restart Manager closes a watchman without a word about the edition
      // that replaces it, and one of another edition that took its names
      // back after a slow hand-over would guard on beside this one.
      return e.doPacote ? passo(Passo::pararOutrasEdicoes) : comecar(e);
    case Ocorrido::outrasParadas:
      // The package now says no watchman: the kiosk is left open, and
      // ended with the session.
      if (!e.pacote.vigia) {
        Decisao d = passo(Passo::terminar);
        d.abrirSeNaoHouver = true;
        d.registros.push_back(eventoSemVigia(e.arquivo.versao));
        return d;
      }
      return comecar(e);
    case Ocorrido::perfilVisto:
      return perfilVisto(e, f);
    case Ocorrido::aberto:
      return aberto(e, f);
    case Ocorrido::procura:
      return procurado(e, f, {});
    case Ocorrido::janelaMostrada: {
      e.quiosqueNoAr = true;
      e.noArDesde = f.agora;
      // A run of its own: its window learned anew, its other windows said again.
      e.janelaDoQuiosque = 0;
      e.fechando.clear();
      e.outraJanelaDita = false;
      Decisao d;
      d.tela = tela(telaLigada(true, e.pacote));
      d.registros.push_back(
          eventoDeAbertura(e.navegador, e.processo, lerOpcoes(e.modo, e.abertos).endereco, f.agora - e.inicio));
      // A page that crashes would not be seen: said once.
      if (f.cego && !std::exchange(e.cegueiraDita, true))
        d.registros.push_back(eventoSemRenderizadores(e.navegador, e.processo));
      return outrasJanelas(e, f, d);
    }
    case Ocorrido::janelas:
      return outrasJanelas(e, f, {});
    case Ocorrido::semJanela:
      return semJanela(e, f);
    case Ocorrido::olhada: {
      Decisao d;
      if (e.fase == Fase::noAr) {
        // Said once each time it goes away, however long the shell keeps it.
        d.restaurar = f.escondida != Escondida::nao;
        if (registrarVolta(f.escondida, e.escondida)) d.registros.push_back(eventoDeVolta(f.escondida, e.processo));
      }
      // The keys were let through for a moment: said once, however often.
      if (f.tecladoReposto && !std::exchange(e.tecladoDito, true))
        d.registros.push_back(eventoDeTecladoReposto(e.navegador, e.processo));
      return olhar(e, f, d);
    }
    case Ocorrido::confirmacao:
      return confirmar(e, f);
    case Ocorrido::navegadorAcabou:
      return acabou(e, f, {});
    case Ocorrido::paginaAcabou:
      return paginaAcabou(e, f);
    case Ocorrido::esperaCumprida:
    case Ocorrido::navegadorDeVolta:
      return passo(Passo::abrir);
    case Ocorrido::passagem:
      if (f.assumiu) return passo(Passo::terminar);
      // Nobody took over: better this watchman, on its own edition, than none.
      e.recusado = e.novo;
      if (!f.retomou) return passo(Passo::terminar);
      if (e.fase == Fase::noAr) e.espera = 0;
      return passo(Passo::abrir);
    case Ocorrido::parar: {
      Decisao d = passo(Passo::terminar);
      d.tela = Tela::desligada;
      d.registros.push_back(eventoDeParada(e.modo));
      return d;
    }
    case Ocorrido::fimDaSessao: {
      // Nothing is written on the way out of a session: it is never held up.
      Decisao d = passo(Passo::terminar);
      d.tela = Tela::desligada;
      return d;
    }
  }
  return passo(Passo::terminar);
}

}  // namespace

// The keys are held back while the kiosk is up, on its browser, in every
// step but the last; the platform holds them only while it is in front.
double janelasDevidas(const EstadoDoVigia& e) {
  double ate = 0;
  for (const auto& j : e.fechando)
    if (!ate || j.ate < ate) ate = j.ate;
  return ate;
}

Decisao decidir(EstadoDoVigia& e, const Fato& f) {
  Decisao d = decidirPasso(e, f);
  d.teclasDe = e.quiosqueNoAr && d.passo != Passo::terminar ? e.processo : 0;
  return d;
}
