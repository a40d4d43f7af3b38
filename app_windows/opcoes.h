#ifndef VESTRANO_OPCOES_H_
#define VESTRANO_OPCOES_H_

#include <string>
#include <string_view>
#include <vector>

// What to open and how.
struct Abertura {
  std::string endereco;  // absolute address, never empty
  bool emQuiosque;       // true: full-screen kiosk; false: maximised app window
};

// The editions that the code knows: each a build of its own, with a
// profile folder of its own.
inline constexpr std::string_view kEdicoes[] = {"totem", "balanca"};

// A subdomain label must match this pattern in full. casaRotulo is its
// matcher: two to 41 characters, the first a lower-case ASCII letter or digit,
// the others lower-case ASCII letters, digits or hyphens.
inline constexpr std::string_view padraoRotulo = "^[a-z0-9][a-z0-9-]{1,40}$";
bool casaRotulo(std::string_view valor);

// Whether `argumento`, trimmed, is an address on the service of `dominio`:
// "https://", in any capitals, then either the host `dominio` followed by "/",
// or a host that ends in "." + `dominio`. The host is read as a browser reads it: the
// authority ends at "/", "\", "?" or "#"; it follows the last "@"; a port of
// a colon and digits is dropped; and it must be ASCII letters, digits, "-"
// and "." as given, so that no other character can lower-case into a name of
// the service.
bool enderecoAceito(std::string_view argumento, std::string_view dominio);

// An argument as a key: without its leading "-" and "/", lower-cased.
std::string chaveDe(std::string_view argumento);

// Reads the edition and the command-line arguments (after the program's
// name) into an Abertura. Later arguments win; unknown keys, refused
// addresses and labels that do not match are ignored. Pure; never fails.
Abertura lerOpcoes(std::string_view modo, const std::vector<std::string>& argumentos);

#endif  // VESTRANO_OPCOES_H_
