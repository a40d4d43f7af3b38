#ifndef VESTRANO_SISTEMA_H_
#define VESTRANO_SISTEMA_H_

// The platform layer: the only way the launcher reaches the operating
// system. Plain values in, plain values out, texts in UTF-8. An operation
// that can fail gives back a text describing the failure, empty on success.
// windows/sistema_windows.cpp is the real one; the host tests link a stand-in.

#include <string>
#include <string_view>
#include <vector>

// From now on, every DLL that the process loads by name comes from the
// system folder only, never from the program's folder or the current one.
// Where the loader lacks that setting (Windows 7 without its loader update),
// the default search order stays.
void limitarBuscaDeDlls();

// The launcher's own command line, as the system keeps it.
std::u16string linhaComando();

// An environment variable's value; an unset variable reads as empty.
std::string lerAmbiente(std::string_view nome);

// What a path names, links followed. Any failure of the query is `ausente`.
enum class TipoCaminho { ausente, arquivo, pasta };
TipoCaminho tipoDe(std::string_view caminho);

// Creates a folder and its missing parents; an existing folder is no error.
std::string criarPasta(std::string_view caminho);

// Whether a file is held open by a process that lets nobody else write to
// it, as a running Chromium holds its profile's "lockfile". An absent file,
// one nobody holds, or anything that cannot be opened for another reason,
// is not.
bool arquivoPreso(std::string_view caminho);

// Reads a whole file into `conteudo`. An absent file (or folder) reads as
// the empty text, with no error; a file larger than `limite` bytes is not
// read, and is an error, as is one that another process shortens meanwhile.
std::string lerArquivo(std::string_view caminho, std::string& conteudo, unsigned long long limite);

// Creates or replaces a file with `conteudo` so that a power cut leaves the
// old file or the new one, never part of either: written to a temporary
// file beside it, flushed to disk, then moved over it. On failure the old
// file is as it was and no temporary file is left.
std::string gravarArquivo(std::string_view caminho, std::string_view conteudo);

// Deletes a file; an absent one is no error.
std::string apagarArquivo(std::string_view caminho);

// A started process, named so that it can be looked at later without a
// handle kept open: its id, and the moment it was created (an id alone may
// name another process once the first has ended).
struct Processo {
  unsigned long id = 0;
  unsigned long long criacao = 0;
};

// Starts `programa` (a full path: nothing is searched for) with these
// arguments, quoted so that the child's CommandLineToArgvW reads them back
// exactly. The child inherits the environment and the current folder, has
// the null device as its standard input and outputs, and is not waited for:
// no handle to it is kept. With `iniciado`, says which process it was.
std::string iniciarPrograma(std::string_view programa, const std::vector<std::string>& argumentos,
                            Processo* iniciado = nullptr);

// The system folder (system32), or the empty text if it cannot be had.
std::string pastaSistema();

// An information message box with a single OK button and no owner; returns
// when the user closes it. user32.dll is loaded, from the system folder only,
// when a notice is shown and not before.
void aviso(std::string_view titulo, std::string_view texto);

#endif  // VESTRANO_SISTEMA_H_
