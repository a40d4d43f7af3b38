#ifndef VESTRANO_LINHA_COMANDO_H_
#define VESTRANO_LINHA_COMANDO_H_

#include <string>
#include <string_view>
#include <vector>

// Splits a Windows command line by the rules of CommandLineToArgvW and drops
// the program's name: arguments end at a space or tab outside quotes; 2n
// backslashes before a quote give n and the quote opens or closes; 2n+1 give
// n and a literal quote; other backslashes are literal; inside quotes, runs
// of quotes count in threes. Never fails, whatever the text.
std::vector<std::u16string> dividirLinhaComando(std::u16string_view linha);

// The same split, each argument in UTF-8: what the programs' own functions take.
std::vector<std::string> argumentosDaLinha(std::u16string_view linha);

// Quotes one argument so that the split above gives it back exactly: as it
// is when it needs nothing, else in quotes with \" for a quote and the
// backslashes before a quote or the closing quote doubled. Never "" for a
// quote, which other parsers read differently.
std::string citarArgumento(std::string_view argumento);

// The whole command line: the program's name in quotes, without escapes (a
// Windows path holds no quote), then each argument quoted as above.
std::string montarLinhaComando(std::string_view programa, const std::vector<std::string>& argumentos);

#endif  // VESTRANO_LINHA_COMANDO_H_
