#ifndef VESTRANO_REPASSE_H_
#define VESTRANO_REPASSE_H_

#include <string>
#include <string_view>

// The address in the form that rundll32's url.dll,FileProtocolHandler hands
// on intact: rundll32 passes the raw rest of its command line, converted to
// the ANSI code page, so quotes would become part of the address and
// characters outside that code page would become "?". White space around the
// address is trimmed and tab, line feed and carriage return inside it are
// dropped, as a browser does; then every byte that is not printable ASCII,
// and space, '"', '<', '>' and '`', is written as %XX (upper-case hex).
// Everything else, an existing %XX included, stays as it is, so the result
// holds no space or quote and needs no quoting on a command line.
std::string enderecoRepassavel(std::string_view endereco);

#endif  // VESTRANO_REPASSE_H_
