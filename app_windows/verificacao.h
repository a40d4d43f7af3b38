#ifndef VESTRANO_VERIFICACAO_H_
#define VESTRANO_VERIFICACAO_H_

// The pilot-PC check's decisions: what was read on the PC in, the report's
// lines out. Plain values; the reading, and the types it gives, are the
// platform's (sistema_verificacao.h).

#include <string>
#include <string_view>
#include <vector>

#include "sistema_verificacao.h"

// Where the package keeps what it was told, in HKEY_LOCAL_MACHINE.
inline constexpr char kChaveDoPacote[] = "Software\\Vestrano\\Autoatendimento";

// The watchman's event source, and its key in HKEY_LOCAL_MACHINE.
inline constexpr char kFonteDeEventos[] = "Vestrano Autoatendimento";
inline constexpr char kChaveDaFonte[] =
    "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Vestrano Autoatendimento";

// One line of the report: a check that holds, or a failure and why.
struct Resultado {
  bool ok;
  std::string texto;
};

// "ok     texto" or "FALHA  texto", with the line's end.
std::string linhaDoRelatorio(const Resultado& resultado);

// "AVISO  texto", with the line's end: about how the check was run, not
// about the PC; it does not change the status.
std::string linhaDeAviso(std::string_view texto);

// "info   texto", with the line's end: what was read, reported and not
// judged; it counts neither as a failure nor as a warning.
std::string linhaDeInformacao(std::string_view texto);

// The report's last line, with its end: "resultado: tudo certo" when
// nothing failed, else the failures; the warnings, when any, after them.
std::string linhaDoResultado(int falhas, int avisos);

// The warning for a check that runs elevated (with `abrir`, --abrir was
// given); empty when it does not run elevated. Elevated, it sees whoever
// elevated it (an administrator, on a totem whose user is a standard one):
// that user's browser and profile folder, and --abrir leaves an elevated
// watchman; nothing that it reads needs elevation.
std::string avisoDeElevacao(bool elevada, bool abrir);

// The package as read on the PC: the Vestrano products that Windows
// Installer lists (one is expected), the edition that it wrote in the
// registry, and the arguments and VIGIA value that it was told. Not ok
// when there is not exactly one, or no edition: the rest is not checked.
Resultado conferirPacote(const std::vector<Produto>& produtos, const ValorRegistro& edicao,
                         std::string_view argumentos, std::string_view vigia);

// The page that the launcher would open, by its own reading of the arguments.
Resultado descreverPagina(std::string_view endereco, bool emQuiosque);

// The browser that the launcher's discovery found (`caminho` empty: none)
// and its file version (empty: unknown).
Resultado conferirNavegador(std::string_view caminho, std::string_view versao);

// Why the kiosk cannot be opened from the shortcut `nome`: it is missing,
// or there is no browser (the launcher would then wait on its notice).
// Empty when it can.
std::string nadaAAbrir(std::string_view nome, bool atalhoExiste, bool temNavegador);

// The kiosk started through the shortcut `nome`: `erro` when it did not
// start (empty when it did); else the seconds until a browser on `perfil`
// showed a window (negative: none within `prazo`), and that browser's
// process and program.
Resultado conferirAbertura(std::string_view nome, std::string_view erro, double segundos, double prazo,
                           unsigned long processo, std::string_view programa, std::string_view perfil);

// The kiosk's window against the screen (a kiosk) or the work area (an app
// window, maximised); `medida` false when it was gone before it was measured.
Resultado conferirTela(bool medida, const JanelaNaTela& janela, bool emQuiosque);

// What became of the kiosk closed as a person closes it, when installed
// with the watchman (or not: `semVigia`). `segundos`: the bound waited for
// `naoVoltou`, the time it took for `voltou`; `processo`: the browser back.
enum class Volta { semVigia, vigiaParado, naoFechou, naoVoltou, voltou };
Resultado conferirVolta(Volta volta, std::string_view nome, double segundos, unsigned long processo);

// The program that the shortcuts start, as the package's VIGIA value (kept
// in the registry) chose it: the watchman unless it is "0".
std::string programaDosAtalhos(std::string_view vigia);

// An installed program, read on the PC: its version block's file version
// ("a.b.c.d", empty when the file or its block is missing) against the
// package's version ("x.y.z"), which the build writes as x.y.z.0; the
// signature's state is only reported.
Resultado conferirPrograma(std::string_view caminho, std::string_view versaoArquivo, std::string_view versaoPacote,
                           std::string_view assinatura);

// A shortcut against the target and arguments that the package was told.
Resultado conferirAtalho(std::string_view nome, std::string_view arquivo, const Atalho& lido,
                         std::string_view alvo, std::string_view argumentos);

// A shortcut that the package was told to leave out (AO_ENTRAR=0 leaves
// out the Startup one): it holds when there is none.
Resultado conferirAtalhoDeixadoDeFora(std::string_view nome, std::string_view arquivo, const Atalho& lido,
                                      std::string_view pedido);

// A shortcut that stops the watchman: none should exist, as a customer
// who reached the Start menu would tap it (an older package's, or one made
// by hand). Store IT runs "Vestrano-Vigia.exe parar" instead.
Resultado conferirSemAtalhoParaParar(std::string_view arquivo, const Atalho& lido);

// A Windows setting that a public kiosk needs and the package cannot set (a
// policy of the PC's or of its user's), read as the kiosk's user reads it:
// a user's policy or the machine's, either holds. `onde` is what store IT
// sets, and where.
struct AjusteDoWindows {
  const char* nome;     // what it closes, in the report's words
  const char* chave;    // under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE alike
  const char* valor;    // a REG_DWORD
  unsigned long esperado;
  const char* onde;
};
extern const std::vector<AjusteDoWindows> kAjustesDoWindows;
Resultado conferirAjusteDoWindows(const AjusteDoWindows& ajuste, const NumeroRegistro& doUsuario,
                                  const NumeroRegistro& daMaquina);

// Windows signs the kiosk's user in by itself at start (Winlogon's
// AutoAdminLogon "1" and DefaultUserName this user, `usuario` being
// "DOMINIO\nome"): a totem restarted by an update or a power cut comes back
// to the kiosk, not to a sign-in screen that the store cannot answer.
Resultado conferirEntradaAutomatica(const ValorRegistro& automatica, const ValorRegistro& usuarioPadrao,
                                    std::string_view usuario);

// The event source that the package registers, read on the PC: whether
// its key exists, its EventMessageFile as written and expanded, and its
// TypesSupported. It holds when one of the files named (';' separates
// them) is the installed watchman `vigia` and all three types (error,
// warning, information: 7) are declared.
Resultado conferirFonteDeEventos(bool chaveExiste, const ValorRegistro& arquivo, std::string_view expandido,
                                 const NumeroRegistro& tipos, std::string_view vigia);

// The watchman's last 24 hours before `agora` (seconds since 1970, as
// TimeGenerated): how many events, kiosks opened (1001), falls (eQueda:
// 2001, 2002), errors (the 3000s), and the latest error by record number
// (null when none; it points into `eventos`).
struct ResumoDoVigia {
  int total, abertos, saidas, erros;
  const EventoDoLog* ultimoErro;
};
ResumoDoVigia resumirUltimas24h(const std::vector<EventoDoLog>& eventos, long long agora);

// The report's line on the watchman's record (for linhaDeInformacao): the
// summary when the log was read; when it was empty or could not be read,
// that, and no count. `textoDoErro` is the last error's text as rendered
// (empty when it could not be).
std::string linhaDoRegistroDoVigia(const LogDeEventos& log, const ResumoDoVigia& resumo, long long agora,
                                   std::string_view textoDoErro);

// A text of several lines (an event's) in one: its non-blank lines joined
// by a space after a full stop or a colon, by "; " otherwise.
std::string emUmaLinha(std::string_view texto);

// Whether two Windows paths name the same file: case does not count.
bool mesmoCaminho(std::string_view a, std::string_view b);

// Whether `janela` covers all of `area`.
bool cobre(const Retangulo& janela, const Retangulo& area);

// A duration for the report, in Portuguese: "3,2 s".
std::string duracao(double segundos);

#endif  // VESTRANO_VERIFICACAO_H_
