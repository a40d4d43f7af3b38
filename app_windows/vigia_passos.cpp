#include "vigia_passos.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "navegador.h"
#include "opcoes.h"

namespace {

// Polls `pronto` every `passo` ms until it holds (true) or `segundos` have
// passed (false). A session that ends meanwhile ends the wait too (false,
// `fimDaSessao` set when given): its pauses would no longer pause, and a
// logoff is never held up.
bool aguardarQue(double segundos, unsigned passo, const std::function<bool()>& pronto, bool* fimDaSessao = nullptr) {
  const double ate = segundosAgora() + segundos;
  for (;;) {
    if (pronto()) return true;
    if (segundosAgora() >= ate) return false;
    if (pausa(passo) == Acontecimento::fimDaSessao) {
      if (fimDaSessao) *fimDaSessao = true;
      return false;
    }
  }
}

// Whether a browser's window is up on this profile.
unsigned long quiosqueNoPerfil(const std::string& perfil) {
  const unsigned long p = navegadorDoPerfil(perfil);
  return p && temJanelaVisivel(p) ? p : 0;
}

// Closes the kiosk of a profile as a person's close does; one that will not
// close (a page asking to stay, a hung browser) is ended.
void fecharOuEncerrar(unsigned long processo) {
  if (processo && !fecharQuiosque(processo, kFechamento)) encerrarProcesso(processo);
}

Fato fato(Ocorrido o) {
  Fato f;
  f.o = o;
  f.agora = segundosAgora();
  f.ultimaEntrada = ultimaEntrada();
  f.relogio = relogioLocal();
  return f;
}

// A stop or the session's end, as what happened; `o` otherwise.
Fato interrompido(Acontecimento a, Ocorrido o) {
  return fato(a == Acontecimento::parar ? Ocorrido::parar : a == Acontecimento::fimDaSessao ? Ocorrido::fimDaSessao : o);
}

Leitura ler(const EstadoDoVigia& e) {
  Leitura l;
  l.instalando = instaladorAtivo();
  if (l.instalando) return l;
  l.pacote = lerPacote();
  l.arquivo = identidadeDe(e.caminho, e.lido);
  return l;
}

// An update that Chrome and Edge put beside the running browser, swapped
// in as it ends: "new_chrome.exe" beside "chrome.exe".
std::string atualizacaoDe(const std::string& navegador) {
  const std::size_t barra = navegador.find_last_of("\\/");
  if (barra == std::string::npos) return {};
  return navegador.substr(0, barra + 1) + "new_" + navegador.substr(barra + 1);
}

Fato olhada(const EstadoDoVigia& e, Ocorrido o) {
  Fato f = fato(o);
  f.leitura = ler(e);
  if (e.fase != Fase::noAr) return f;
  if (o == Ocorrido::olhada) {
    f.escondida = escondidaDe(e.processo);
    f.tecladoReposto = tecladoReposto();
  }
  const std::string novo = atualizacaoDe(e.navegador);
  if (!novo.empty()) f.leitura.atualizacao = identidadeDe(novo, e.atualizacaoLida);
  if (f.leitura.atualizacao.existe) f.leitura.versaoDoNavegador = versaoDoArquivo(e.navegador);
  return f;
}

// Each other edition's watchman is stopped and its kiosk closed.
Fato pararOutrasEdicoes(const EstadoDoVigia& e) {
  for (const std::string_view outra : kEdicoes) {
    if (outra == e.modo) continue;
    pedirParada(outra);
    aguardarQue(kFechamento / 1000.0, kIntervaloDeProcura, [&] { return !vigiaAtivo(outra); });
    fecharOuEncerrar(quiosqueNoPerfil(caminhoAbsoluto(caminhoPerfil(outra))));
  }
  return fato(Ocorrido::outrasParadas);
}

// Whether the kiosk's profile has a browser with a window up: taken as it
// is, or a start is made. Nothing is started once a stop or the session's
// end has come, nor while the session's end is asked.
Fato verPerfil(const EstadoDoVigia& e) {
  if (const Acontecimento a = pausa(0); a != Acontecimento::tempo) return interrompido(a, Ocorrido::perfilVisto);
  Fato f = fato(Ocorrido::perfilVisto);
  f.processo = quiosqueNoPerfil(e.perfil);
  if (f.processo) f.lancamento.navegador = navegador();
  return f;
}

// A look for the started browser on the profile, and whether the process
// started has ended.
Fato procura(const std::string& perfil, const Processo& iniciado, Fato f) {
  f.processo = navegadorDoPerfil(perfil);
  f.iniciadoTerminou = terminou(iniciado);
  return f;
}

Fato lancar(const EstadoDoVigia& e) {
  Fato f = fato(Ocorrido::aberto);
  f.desde = f.agora;
  f.lancamento = tentarLancar(e.modo, e.argumentos);
  f.agora = segundosAgora();
  if (f.lancamento.desfecho != Desfecho::iniciado) return f;
  return procura(e.perfil, f.lancamento.processo, f);
}

Fato acompanhar(const EstadoDoVigia& e, Acompanhamento& a) {
  if (a.processo != e.processo) {
    largar(a);
    acompanhar(e.processo, kRevisao, a);
  }
  // Windows asked to close are reported again when they are due gone.
  a.janelasAte = e.quiosqueNoAr ? janelasDevidas(e) : 0;
  const FimDaEspera fim = proximoDoNavegador(a);
  switch (fim.acontecimento) {
    case Acontecimento::janela: {
      Fato f = fato(Ocorrido::janelaMostrada);
      f.cego = !veOsRenderizadores(a);
      f.janelas = fim.janelas;
      return f;
    }
    case Acontecimento::janelas: {
      Fato f = fato(Ocorrido::janelas);
      f.janelas = fim.janelas;
      return f;
    }
    case Acontecimento::olhar:
      return olhada(e, Ocorrido::olhada);
    case Acontecimento::semJanela: {
      Fato f = fato(Ocorrido::semJanela);
      f.fim = fim;
      return f;
    }
    case Acontecimento::renderizador: {
      Fato f = fato(Ocorrido::paginaAcabou);
      f.fim = fim;
      return f;
    }
    case Acontecimento::fimDoNavegador: {
      // The browser may have ended with the session: nothing is written then.
      if (const Acontecimento i = pausa(0); i != Acontecimento::tempo) return interrompido(i, Ocorrido::parar);
      Fato f = fato(Ocorrido::navegadorAcabou);
      f.fim = fim;
      return f;
    }
    default:
      return interrompido(fim.acontecimento, Ocorrido::parar);
  }
}

// A wait between starts, until `esperaAte`, cut short by a stop or the
// session's end; the package is looked at when due, and, in a row of
// starts that found no browser, whether one is there again (kProcuraDoNavegador).
Fato esperar(const EstadoDoVigia& e) {
  for (;;) {
    const double agora = segundosAgora();
    if (agora >= e.esperaAte) return fato(Ocorrido::esperaCumprida);
    const Acontecimento a = pausa(static_cast<unsigned>(std::min(kProcuraDoNavegador, e.esperaAte - agora) * 1000) + 1);
    if (a != Acontecimento::tempo) return interrompido(a, Ocorrido::parar);
    if (e.semNavegador && !navegador().empty()) return fato(Ocorrido::navegadorDeVolta);
    if (segundosAgora() >= e.proximaOlhada) return olhada(e, Ocorrido::olhada);
  }
}

// Follows the successor started from the new file until it took over or
// failed, or the session ends (`fimDaSessao` set).
bool passouAVez(const Seguido& seguido, const std::string& edicao, bool& fimDaSessao) {
  const double inicio = segundosAgora();
  double comNomesDesde = -1;
  Passagem p = Passagem::aguardar;
  // comoVaiAPassagem bounds it.
  aguardarQue(
      std::numeric_limits<double>::infinity(), kIntervaloDeProcura,
      [&] {
        const double agora = segundosAgora();
        if (comNomesDesde < 0 && vigiaAtivo(edicao)) comNomesDesde = agora;
        const SituacaoDoSeguido situacao = situacaoDe(seguido);
        p = comoVaiAPassagem(situacao.rodando, situacao.status, agora - inicio,
                             comNomesDesde < 0 ? -1 : agora - comNomesDesde);
        return p != Passagem::aguardar;
      },
      &fimDaSessao);
  return p == Passagem::assumiu;
}

// Its names given up first: the successor takes them as it starts. Taken
// back when it did not take over.
Fato passarAVez(const Decisao& d, const EstadoDoVigia& e) {
  // The successor reads the accessibility shortcuts as they were.
  soltarTeclado();
  if (d.fecharQuiosque) fecharOuEncerrar(navegadorDoPerfil(e.perfil));
  liberarVigia();
  Seguido seguido;
  bool fimDaSessao = false;
  const bool assumiu =
      iniciarSeguido(e.caminho, d.entregar, seguido).empty() && passouAVez(seguido, d.sucessor, fimDaSessao);
  largar(seguido);
  if (fimDaSessao) return fato(Ocorrido::fimDaSessao);
  const bool retomou = !assumiu && tornarSeOVigia(e.modo, true);
  // The session may have ended while the names were being taken back.
  if (pausa(0) == Acontecimento::fimDaSessao) return fato(Ocorrido::fimDaSessao);
  Fato f = fato(Ocorrido::passagem);
  f.assumiu = assumiu;
  f.retomou = retomou;
  return f;
}

}  // namespace

bool tornarSeOVigia(const std::string& modo, bool reiniciado) {
  if (!reiniciado) return tornarVigiaUnico(modo);
  return aguardarQue(kPassagem, kIntervaloDeProcura, [&] { return tornarVigiaUnico(modo); });
}

Fato executar(const Decisao& d, const EstadoDoVigia& e, Acompanhamento& a) {
  if (d.passo != Passo::acompanhar && d.passo != Passo::confirmar && d.passo != Passo::aguardarFim) largar(a);
  if (d.encerrarIniciado) encerrarProcesso(e.iniciado.id);
  if (d.encerrar) encerrarProcesso(e.processo);
  if (d.fechar) fecharOuEncerrar(e.processo);
  if (!d.fecharJanelas.empty()) fecharJanelas(d.fecharJanelas);
  if (d.restaurar) trazerDeVolta(e.processo);
  if (d.pedirReinicio) pedirReinicio(comMarca(e.abertos));
  if (d.tela != Tela::igual) manterTelaLigada(d.tela == Tela::ligada);
  guardarTeclado(d.teclasDe);
  for (const Evento& r : d.registros) registrarEvento(r);
  switch (d.passo) {
    case Passo::pararOutrasEdicoes:
      return pararOutrasEdicoes(e);
    case Passo::abrir:
      return verPerfil(e);
    case Passo::lancar:
      return lancar(e);
    case Passo::procurar: {
      const Acontecimento i = pausa(kIntervaloDeProcura);
      return i != Acontecimento::tempo ? interrompido(i, Ocorrido::parar) : procura(e.perfil, e.iniciado, fato(Ocorrido::procura));
    }
    case Passo::acompanhar:
      return acompanhar(e, a);
    case Passo::aguardarFim: {
      // A browser whose last window closed is mostly on its way out: its
      // end is awaited a moment, so that the next start is not handed to a
      // browser that is closing, and its status is known.
      const FimDaEspera fim = fimDoAcompanhado(a, kFimAposJanela);
      if (const Acontecimento i = pausa(0); i != Acontecimento::tempo) return interrompido(i, Ocorrido::parar);
      Fato f = fato(Ocorrido::navegadorAcabou);
      f.fim = fim;
      return f;
    }
    case Passo::esperar:
      return esperar(e);
    case Passo::confirmar: {
      // A stop or the session's end meanwhile wins over the change.
      const Acontecimento i = pausa(kConfirmacao);
      return i != Acontecimento::tempo ? interrompido(i, Ocorrido::parar) : olhada(e, Ocorrido::confirmacao);
    }
    case Passo::passarAVez:
      return passarAVez(d, e);
    case Passo::terminar:
      soltarTeclado();
      // The watchman ends, but a kiosk that fell just before is not left down.
      if (d.abrirSeNaoHouver && !quiosqueNoPerfil(e.perfil)) tentarLancar(e.modo, e.argumentos);
      break;
  }
  return fato(Ocorrido::fimDaSessao);
}
