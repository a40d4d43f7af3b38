// The watchman's following of the kiosk's browser: its first window, the
// looks due, its end or its windows gone, a stop, the session's end.

#include "sistema_vigia.h"
#include "sistema_vigia_windows.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

bool janelasMudaram = false;

void CALLBACK eventoDeJanela(HWINEVENTHOOK, DWORD, HWND, LONG objeto, LONG filho, DWORD, DWORD) {
  if (objeto == OBJID_WINDOW && filho == CHILDID_SELF) janelasMudaram = true;
}

// Whether process `h` ends within `ms`; session messages are answered meanwhile.
bool fimEmBreve(HANDLE h, DWORD ms) {
  const ULONGLONG limite = GetTickCount64() + ms;
  for (;;) {
    const ULONGLONG agora = GetTickCount64();
    if (agora >= limite) return WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    const DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, static_cast<DWORD>(limite - agora), QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return true;
    atenderMensagens();
  }
}

// Whether its visible windows are to be said (Acontecimento::janelas): they
// changed since the last look at them, whichever their order, or a report
// of them is due. None left is a look's to say: the kiosk closed.
bool janelasADizer(Acompanhamento& a, FimDaEspera& fim) {
  std::vector<JanelaDoNavegador> agora = janelasDoNavegador(a.processo);
  const auto chaves = [](const std::vector<JanelaDoNavegador>& js) {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> r;
    for (const JanelaDoNavegador& j : js) r.emplace_back(j.alca, j.dona);
    std::sort(r.begin(), r.end());
    return r;
  };
  const bool mudaram = chaves(agora) != chaves(a.janelas);
  const bool devidas = a.janelasAte > 0 && segundosAgora() >= a.janelasAte;
  a.janelas = agora;
  if (agora.empty() || (!mudaram && !devidas)) return false;
  a.janelasAte = 0;
  fim.acontecimento = Acontecimento::janelas;
  fim.janelas = std::move(agora);
  return true;
}

void lerStatus(HANDLE h, FimDaEspera& fim) {
  fim.terminou = true;
  DWORD status;
  if (GetExitCodeProcess(h, &status)) fim.status = status;
}

}  // namespace

void acompanhar(unsigned long processo, unsigned revisao, Acompanhamento& a) {
  a = Acompanhamento{};
  a.processo = processo;
  a.revisao = revisao;
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processo);
  if (!h) h = OpenProcess(SYNCHRONIZE, FALSE, processo);  // its status then stays unknown
  a.alca = reinterpret_cast<std::uintptr_t>(h);
  if (!h) return;
  // That process's windows shown (its first, and any beside it), hidden and
  // destroyed, minimised, and cloaked by the shell.
  const HWINEVENTHOOK ganchos[] = {
      SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE, nullptr, eventoDeJanela, processo, 0,
                      WINEVENT_OUTOFCONTEXT),
      SetWinEventHook(EVENT_SYSTEM_MINIMIZESTART, EVENT_SYSTEM_MINIMIZESTART, nullptr, eventoDeJanela, processo, 0,
                      WINEVENT_OUTOFCONTEXT),
      SetWinEventHook(EVENT_OBJECT_CLOAKED, EVENT_OBJECT_CLOAKED, nullptr, eventoDeJanela, processo, 0,
                      WINEVENT_OUTOFCONTEXT),
  };
  for (int i = 0; i < 3; ++i) a.ganchos[i] = reinterpret_cast<std::uintptr_t>(ganchos[i]);
  a.mostrouJanela = a.anunciar = temJanelaVisivel(processo);
  a.recomecar = true;
  a.imagem = imagemDe(h);
  a.criacao = momentoDeCriacao(h);
  buscarRenderizadores(a);
  a.proximaBusca = GetTickCount64() + kBuscaDeRenderizadores;
}

void largar(Acompanhamento& a) {
  for (const std::uintptr_t r : a.renderizadores) CloseHandle(reinterpret_cast<HANDLE>(r));
  for (const std::uintptr_t g : a.ganchos)
    if (g) UnhookWinEvent(reinterpret_cast<HWINEVENTHOOK>(g));
  if (a.alca) CloseHandle(reinterpret_cast<HANDLE>(a.alca));
  a = Acompanhamento{};
}

FimDaEspera proximoDoNavegador(Acompanhamento& a) {
  FimDaEspera fim;
  fim.mostrouJanela = a.mostrouJanela;
  const HANDLE h = reinterpret_cast<HANDLE>(a.alca);
  if (!h) {
    fim.acontecimento = Acontecimento::fimDoNavegador;
    fim.terminou = true;
    return fim;
  }
  if (a.anunciar || a.olharJa) {
    fim.acontecimento = a.anunciar ? Acontecimento::janela : Acontecimento::olhar;
    if (a.anunciar) fim.janelas = a.janelas = janelasDoNavegador(a.processo);
    a.anunciar = a.olharJa = false;
    return fim;
  }
  // Each look is due by a deadline that no message moves.
  const auto intervalo = [&] { return a.mostrouJanela ? a.revisao : std::min(a.revisao, kOlhadaAntesDaJanela); };
  if (a.recomecar) a.proxima = GetTickCount64() + intervalo();
  a.recomecar = false;
  for (;;) {
    const HANDLE parada = eventoDeParada();
    std::vector<HANDLE> objetos = {h};
    if (parada) objetos.push_back(parada);
    const std::size_t primeiroRenderizador = objetos.size();
    for (const std::uintptr_t r : a.renderizadores) objetos.push_back(reinterpret_cast<HANDLE>(r));
    ULONGLONG agora = GetTickCount64();
    // The next look, and before it the next search for page processes.
    const ULONGLONG ate = std::min(a.proxima, a.proximaBusca);
    const DWORD r = MsgWaitForMultipleObjects(static_cast<DWORD>(objetos.size()), objetos.data(), FALSE,
                                              static_cast<DWORD>(ate > agora ? ate - agora : 0), QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) {
      fim.acontecimento = Acontecimento::fimDoNavegador;
      lerStatus(h, fim);
      return fim;
    }
    if (parada && r == WAIT_OBJECT_0 + 1) {
      fim.acontecimento = Acontecimento::parar;
      return fim;
    }
    if (r >= WAIT_OBJECT_0 + primeiroRenderizador && r < WAIT_OBJECT_0 + objetos.size()) {
      const std::size_t i = r - WAIT_OBJECT_0 - primeiroRenderizador;
      const HANDLE renderizador = objetos[r - WAIT_OBJECT_0];
      DWORD status = kStatusDesconhecido;
      GetExitCodeProcess(renderizador, &status);
      CloseHandle(renderizador);
      a.renderizadores.erase(a.renderizadores.begin() + static_cast<std::ptrdiff_t>(i));
      fim.acontecimento = Acontecimento::renderizador;
      fim.status = status;
      return fim;
    }
    bool buscou = false;
    if (GetTickCount64() >= a.proximaBusca) {
      buscarRenderizadores(a);
      a.proximaBusca = GetTickCount64() + kBuscaDeRenderizadores;
      buscou = true;
    }
    if (atenderMensagens() == Sessao::terminada) {
      fim.acontecimento = Acontecimento::fimDaSessao;
      return fim;
    }
    // A window beside the kiosk's, at once: Windows says it (EVENT_OBJECT_SHOW),
    // Wine 8 gives no WinEvent of another process's windows, and the search's
    // pace finds it within a second there too.
    if (a.mostrouJanela && (buscou || janelasMudaram) && janelasADizer(a, fim)) return fim;
    agora = GetTickCount64();
    if (!janelasMudaram && agora < a.proxima) continue;  // only a message, or a search
    janelasMudaram = false;
    a.recomecar = true;
    if (!temJanelaVisivel(a.processo)) {
      fim.acontecimento = Acontecimento::semJanela;
      return fim;
    }
    if (a.mostrouJanela) {
      fim.acontecimento = Acontecimento::olhar;
      return fim;
    }
    // Its first window: said now, and looked at right after.
    a.mostrouJanela = fim.mostrouJanela = a.olharJa = true;
    fim.acontecimento = Acontecimento::janela;
    fim.janelas = a.janelas = janelasDoNavegador(a.processo);
    return fim;
  }
}

FimDaEspera fimDoAcompanhado(Acompanhamento& a, unsigned ms) {
  FimDaEspera fim;
  fim.acontecimento = Acontecimento::fimDoNavegador;
  fim.mostrouJanela = a.mostrouJanela;
  const HANDLE h = reinterpret_cast<HANDLE>(a.alca);
  if (!h || fimEmBreve(h, ms)) lerStatus(h, fim);
  return fim;
}

bool veOsRenderizadores(const Acompanhamento& a) { return !a.imagem.empty(); }
