#ifndef VESTRANO_REPASSE_H_
#define VESTRANO_REPASSE_H_

#include <string>
#include <string_view>

// The address in the form that rundll32's url.dll,FileProtocolHandler hands
// on intact, as a browser reads it: rundll32 passes the raw rest of its
// command line, converted to the ANSI code page, so quotes would become part
// of the address and characters outside that code page would become "?"; the
// default browser's registered command puts it inside "%1", where a final
// "\" would escape the closing quote.
// White space around the address is trimmed, then C0 controls and space at
// both ends, and tab, line feed and carriage return inside it are dropped,
// as a browser does. A "\" before the query or fragment becomes "/" (a
// browser's reading of an https path), after it %5C; a "%" that is not
// followed by two hex digits becomes %25. Every other byte that is not
// printable ASCII, and space, '"', '<', '>' and '`', is written as %XX
// (upper-case hex). Everything else, an existing %XX included, stays as it
// is, so the result holds no space, quote or backslash and needs no quoting.
std::string enderecoRepassavel(std::string_view endereco);

#endif  // VESTRANO_REPASSE_H_
