#ifndef VESTRANO_SISTEMA_VERIFICACAO_H_
#define VESTRANO_SISTEMA_VERIFICACAO_H_

// The platform operations that only the pilot-PC check needs: reading what
// a package installed, and looking at the kiosk's windows. Plain values in,
// plain values out, texts in UTF-8. The types of what it reads are defined
// here: the check's decisions (verificacao.h) build on this layer, never the
// other way round.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sistema_vigia.h"

// Whether this process runs elevated: a full administrator's token, as an
// elevated prompt, "Run as administrator" or SYSTEM gives it. False when the
// token cannot be read.
bool processoElevado();

// Whether a key of HKEY_LOCAL_MACHINE's 64-bit view exists.
bool chaveDaMaquinaExiste(std::string_view chave);

// A REG_DWORD value of HKEY_LOCAL_MACHINE's 64-bit view; `existe` false
// when the key or the value is missing, or the value is of another type.
struct NumeroRegistro {
  bool existe;
  unsigned long valor;
};
NumeroRegistro lerNumeroDoRegistroDaMaquina(std::string_view chave, std::string_view nome);
// The same of HKEY_CURRENT_USER: this user's own policies.
NumeroRegistro lerNumeroDoRegistroDoUsuario(std::string_view chave, std::string_view nome);

// A text with its %VARIAVEIS% expanded as this process's environment has
// them (as a REG_EXPAND_SZ value is read); the text as it is when it cannot.
std::string expandirAmbiente(std::string_view texto);

// An event of the Application log, as ReadEventLogW gives it: its record
// number, its id (the low 16 bits: what the Event Viewer shows), the whole
// id (what the message file is keyed by), when it was written (seconds
// since 1970, UTC) and its insertion strings.
struct EventoDoLog {
  unsigned long numero, id, idCompleto;
  long long quando;
  std::vector<std::string> textos;
};

// The Application log's events of one source. `estado`: `lido` when the log
// was read to its end; `vazio` when it opened and holds no event of any
// source (see lerEventosDaFonte); `ilegivel` when it could not be opened or
// read, with `erro` saying why.
enum class EstadoDoLog { lido, vazio, ilegivel };
struct LogDeEventos {
  EstadoDoLog estado;
  std::string erro;
  std::vector<EventoDoLog> eventos;
};
LogDeEventos lerEventosDaFonte(std::string_view fonte);

// An event's text, as the Event Viewer renders it: the message of
// `idCompleto` in the first of `arquivos` (an EventMessageFile value,
// expanded: paths separated by ';') that has it, with the insertion strings
// in place. Empty when none has it or none can be loaded.
std::string textoDoEvento(std::string_view arquivos, unsigned long idCompleto, const std::vector<std::string>& textos);

// The installed products of an UpgradeCode, as Windows Installer lists them.
struct Produto {
  std::string codigo, nome, versao;
};
std::vector<Produto> produtosInstalados(std::string_view upgradeCode);

// Whether Windows Installer says that a feature of an installed product was
// left out (absent); false when it is installed or cannot be told.
bool recursoDeixadoDeFora(std::string_view produto, std::string_view recurso);

// Whether the file's Authenticode signature verifies on this PC (the network
// is not asked about revocation), in words: "verificada", or why not.
std::string assinaturaDoArquivo(std::string_view caminho);

// Folders of this PC: Program Files (64-bit), and the all-users Start menu
// programs and Startup folders. Empty when the shell cannot say.
enum class Pasta { programas, menuIniciar, inicializar };
std::string pastaDoSistema(Pasta pasta);

// A shortcut as the shell read it.
struct Atalho {
  bool existe;
  std::string alvo, argumentos;
};

// A shortcut's target, arguments and working folder, read by the shell's
// own IShellLinkW.
struct AtalhoLido {
  Atalho atalho;
  std::string pasta;
};
AtalhoLido lerAtalho(std::string_view arquivo);

// Starts what a shortcut starts: `alvo`, the command line `"alvo" argumentos`
// as it stands, in `pasta` (the current folder when empty); no handle
// inherited, not waited for. Empty on success, else why.
std::string iniciarComoAtalho(std::string_view alvo, std::string_view argumentos, std::string_view pasta);

// The executable of a running process; empty when it cannot be had.
std::string programaDoProcesso(unsigned long processo);

// A rectangle of the screen, right and bottom excluded.
struct Retangulo {
  long esquerda, topo, direita, base;
};

// The largest visible top-level window of a process, with its monitor's
// rectangle and work area; false when it shows none.
struct JanelaNaTela {
  Retangulo janela, tela, trabalho;
};
bool janelaDoProcesso(unsigned long processo, JanelaNaTela& achada);

// Whether any of these windows is still there and visible.
bool algumaVisivel(const std::vector<std::uintptr_t>& janelas);

// Writes to the standard output: to the console as UTF-16, to a file or a
// pipe as UTF-8.
void escreverSaida(std::string_view texto);

// When the program has a console window of its own (started from Explorer),
// writes `pedido` and waits for Enter; otherwise returns at once.
void manterConsoleAberto(std::string_view pedido);

#endif  // VESTRANO_SISTEMA_VERIFICACAO_H_
