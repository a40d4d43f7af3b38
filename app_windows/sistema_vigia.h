#ifndef VESTRANO_SISTEMA_VIGIA_H_
#define VESTRANO_SISTEMA_VIGIA_H_

// The platform operations that only the watchman needs; the launcher links
// none of them. Plain values in, plain values out, texts in UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sistema.h"
#include "vigia_tempos.h"

// What ended a wait.
enum class Acontecimento {
  fimDoNavegador,  // the watched browser ended (or could not be watched at all)
  semJanela,       // a look found none of its windows visible
  parar,           // "parar" asked this watchman to end
  fimDaSessao,     // the user's session ends (WM_ENDSESSION said so)
  tempo,           // the wait ran its full length
  janela,          // the watched browser's first visible window is up
  olhar,           // a look at the watched browser is due
  renderizador,    // one of its page processes ended (FimDaEspera::status: its exit status)
  janelas,         // its visible top-level windows changed, or a report of them was due (FimDaEspera::janelas)
};

// Makes this process the one watchman of edition `modo` in this session:
// false when another already is. Then also makes the event that "parar"
// signals, a hidden window that hears of the session's end, and asks to be
// told of that end before ordinary programs. Both named objects let this
// user in whatever the token that made them: an unelevated "parar" stops a
// watchman that was started elevated.
bool tornarVigiaUnico(std::string_view modo);

// Gives up what tornarVigiaUnico took (the one-per-session mutex and the stop
// event), so that a successor can take them while this process still ends.
void liberarVigia();

// Asks Windows to start this program again with these arguments should it
// crash, or should an installer close it to replace its file (Restart
// Manager restarts only the programs that asked); not at the next sign-in
// after Windows restarts. Ignored where it fails.
void pedirReinicio(const std::vector<std::string>& argumentos);

// What the package keeps in HKLM\Software\Vestrano\Autoatendimento (the
// 64-bit view): the edition it installed, the shortcuts' arguments, and the
// PC's VIGIA and TELA. `instalado` is false when there is no such key or it
// names no edition: no package, or a package removed. `legivel` is false
// when a value could not be read for any reason but its absence (access
// denied, a value that changed size while read): the rest then says nothing.
struct Pacote {
  bool legivel = true;
  bool instalado = false;
  std::string edicao;
  bool temArgumentos = false;  // Windows Installer writes no value for an empty property
  std::string argumentos;
  bool vigia = true;  // false only when it says "0"
  bool tela = true;   // false only when it says "0"
  bool temRenovar = false;
  std::string renovar;  // the daily renewal's time, as written
  bool temOcioso = false;
  std::string ocioso;  // the minutes without input before a fresh start after a customer, as written
};
Pacote lerPacote();

// A value of HKEY_LOCAL_MACHINE's 64-bit view, as text; `existe` false when
// the key or the value is missing, or could not be read (`falhou` then).
struct ValorRegistro {
  bool existe;
  std::string texto;
  bool falhou = false;
};
ValorRegistro lerRegistroDaMaquina(std::string_view chave, std::string_view nome);

// The file version of a file's version block ("a.b.c.d"); empty when the
// file or its block is missing.
std::string versaoDoArquivo(std::string_view caminho);

// The file of this running program, as it was started.
std::string caminhoDoPrograma();

// What tells one file at a path from another: an installer that replaces
// it changes at least one of these.
struct IdentidadeArquivo {
  bool existe = false;
  unsigned long long tamanho = 0;
  unsigned long long escrita = 0;  // last write, in 100-ns units since 1601
  std::string versao;              // its version block's file version "a.b.c.d"; empty without one
};
// The version is read from the file's bytes only when size or last write
// differ from `anterior` (the last look's): a look every 10 s for months
// would otherwise read the whole file each time.
IdentidadeArquivo identidadeDe(std::string_view caminho, const IdentidadeArquivo& anterior = {});

// Whether Windows Installer is running an install on this PC (its mutex
// Global\_MSIExecute exists, ours to open or not).
bool instaladorAtivo();

// A program that the watchman started and keeps in sight until `largar`,
// so that how it ended can be told after it ended (a process id alone
// cannot: it may name another process by then). The handle is the
// platform's.
struct Seguido {
  std::uintptr_t alca = 0;
};
std::string iniciarSeguido(std::string_view programa, const std::vector<std::string>& argumentos, Seguido& seguido);
struct SituacaoDoSeguido {
  bool rodando = false;
  unsigned long status = 0;  // once it ended
};
SituacaoDoSeguido situacaoDe(const Seguido& seguido);
void largar(Seguido& seguido);

// Whether a watchman of edition `modo` runs in this session.
bool vigiaAtivo(std::string_view modo);

// Asks the running watchman of edition `modo` in this session, if any, to end.
void pedirParada(std::string_view modo);

// The absolute form of a path (against the current folder), or the path as
// it is when it cannot be had.
std::string caminhoAbsoluto(std::string_view caminho);

// The process of the Chromium-based browser that runs on the profile folder
// `pasta` (absolute): the owner of its message window of class
// "Chrome_MessageWindow", titled with that folder. 0 when none runs.
unsigned long navegadorDoPerfil(std::string_view pasta);

// The visible top-level windows of a process, as handles.
std::vector<std::uintptr_t> janelasVisiveis(unsigned long processo);

// A visible top-level window of the kiosk's browser, as a look saw it.
struct JanelaDoNavegador {
  std::uintptr_t alca = 0;
  std::uintptr_t dona = 0;  // its root owner (GA_ROOTOWNER); 0 when it has none
  std::string titulo;
};
// The visible top-level windows of a process that a person can use (not
// empty, cloaked, click-through, disabled or a tooltip), in Z order (the
// front first).
std::vector<JanelaDoNavegador> janelasDoNavegador(unsigned long processo);

// Whether process `processo` shows a visible top-level window.
bool temJanelaVisivel(unsigned long processo);

// Whether a started process has ended (also when it cannot be looked at).
bool terminou(const Processo& processo);

// Asks each of these windows to close (WM_CLOSE), as its close button does.
void fecharJanelas(const std::vector<std::uintptr_t>& janelas);

// Asks the process's visible windows to close, as a person's close does,
// and waits up to `ms` for it to end; whether it ended.
bool fecharQuiosque(unsigned long processo, unsigned ms);

// Ends a process that does not answer (it exits with status 1) and waits
// for its end; whether it ended.
bool encerrarProcesso(unsigned long processo);

// How a window that is up can still leave the screen to the desktop.
enum class Escondida {
  nao,
  minimizada,  // IsIconic: Win+D, Win+M
  oculta,      // cloaked: Task View, another virtual desktop
};
// How the first of the process's visible windows that is minimised or
// cloaked was hidden (nao: none is).
Escondida escondidaDe(unsigned long processo);
// Restores those windows and brings them to the front.
void trazerDeVolta(unsigned long processo);

// An exit status that could not be read.
constexpr unsigned long kStatusDesconhecido = 0xFFFFFFFF;

// What a wait on the kiosk's browser saw.
struct FimDaEspera {
  Acontecimento acontecimento = Acontecimento::tempo;
  bool mostrouJanela = false;  // a visible window of it was seen
  bool terminou = false;       // its process ended; else it stays with no visible window
  unsigned long status = kStatusDesconhecido;  // its exit status, once it ended
  std::vector<JanelaDoNavegador> janelas;      // janela, janelas: its visible top-level windows
};

// The kiosk's browser followed from its start: its windows' events say at
// once that something changed; they are also looked at no later than
// `revisao` ms after the last look (kOlhadaAntesDaJanela until the first
// window) whatever messages come, for the event that never comes. The
// handles and hooks are the platform's.
struct Acompanhamento {
  unsigned long processo = 0;
  std::uintptr_t alca = 0;
  std::uintptr_t ganchos[3] = {};
  unsigned revisao = 0;
  bool mostrouJanela = false;
  bool anunciar = false;   // its first window was up already: said at the first call
  bool olharJa = false;    // its first window came at a look: the look follows at once
  bool recomecar = false;  // a look was given: the next one is counted from now
  unsigned long long proxima = 0;
  // Its page processes (children of its own file with "--type=renderer"),
  // looked for every kBuscaDeRenderizadores ms, each kept open so that its
  // exit status can be read once it ended.
  std::string imagem;  // its file, to tell its own children from others it starts
  unsigned long long criacao = 0;  // its start, in 100-ns units since 1601
  std::vector<std::uintptr_t> renderizadores;
  std::vector<std::pair<unsigned long, unsigned long long>> vistos;  // id and creation of each child looked at
  unsigned long long proximaBusca = 0;
  // Its visible top-level windows, looked at with each search: said when
  // they change, and once at `janelasAte` (segundosAgora's clock; 0: never)
  // whether they changed or not.
  std::vector<JanelaDoNavegador> janelas;
  double janelasAte = 0;
};
// The waits take at most 64 objects: the browser, the stop and these.
constexpr std::size_t kMaisRenderizadores = 60;
void acompanhar(unsigned long processo, unsigned revisao, Acompanhamento& a);
// The next thing that happens to it: its first window (Acontecimento::janela,
// once, with its windows), a look due that finds a window visible (olhar) or
// none (semJanela), a page process's end (renderizador), a change of its
// visible windows after the first, or the report of them due at `janelasAte`
// (janelas; never an empty set: that is a look's), its end (fimDoNavegador),
// a stop or the session's end.
FimDaEspera proximoDoNavegador(Acompanhamento& a);
// Waits up to `ms` for it to end (fimDoNavegador, its status read when it did).
FimDaEspera fimDoAcompanhado(Acompanhamento& a, unsigned ms);
// Whether its page processes can be told from the other programs it starts:
// not when the browser's file could not be read (a process opened only to
// be waited on): no child would ever match it.
bool veOsRenderizadores(const Acompanhamento& a);
void largar(Acompanhamento& a);

// Holds back the keys of the kiosk's table (teclas.h) while a window of
// process `processo` is in front; 0: none, every key passes. The first
// time it holds, its hook starts on a thread of its own, and the
// accessibility shortcuts (Sticky Keys' five Shifts, Filter Keys' held
// right Shift, Toggle Keys' held Num Lock, Mouse Keys' left Alt+left
// Shift+Num Lock) are turned off for the session.
void guardarTeclado(unsigned long processo);
// Whether Windows had removed the hook since the last call (it removes,
// silently, one that it found too slow); it has been put back.
bool tecladoReposto();
// Ends the hook, and puts the accessibility shortcuts back as they were.
void soltarTeclado();

// A pause of `milissegundos` that a stop or the session's end cuts short;
// pausa(0) only asks whether either has come. While a session end is asked
// (WM_QUERYENDSESSION) and neither come nor called off, the pause lasts,
// so that nothing is started meanwhile: for `kPerguntaSemResposta` ms at
// most, as a kiosk gone for good is worse than one that reopens during a
// logoff.
Acontecimento pausa(unsigned milissegundos);

// Holds (true) or lets go of (false) a power request that keeps the
// display on and the PC awake, with a reason that "powercfg /requests"
// shows. Ignored where it fails.
void manterTelaLigada(bool ligada);

// Seconds on a steady clock.
double segundosAgora();

// The local date and time of day, as a person at the PC reads them.
struct Relogio {
  long long dia = 0;  // days since 1601-01-01, local
  int minutos = 0;    // minutes since local midnight
};
Relogio relogioLocal();

// When, on segundosAgora's clock, this session last had input from a
// person (keyboard, mouse, touch).
double ultimaEntrada();

// One record in the Application log: the id of its text in the watchman's
// message table, its type, and the texts for %1, %2...
enum class TipoEvento { informacao, aviso, erro };
struct Evento {
  unsigned id;
  TipoEvento tipo;
  std::vector<std::string> textos;
};

// Writes it under the source "Vestrano Autoatendimento". A failure (a source
// that the package did not register, a full log) changes nothing.
void registrarEvento(const Evento& evento);

// The user this process runs as ("DOMINIO\nome"); empty when it cannot be told.
std::string usuarioAtual();

#endif  // VESTRANO_SISTEMA_VIGIA_H_
