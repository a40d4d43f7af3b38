#ifndef VESTRANO_PREFERENCIAS_H_
#define VESTRANO_PREFERENCIAS_H_

#include <string>
#include <string_view>
#include <vector>

// A Chromium preferences file (a profile's Preferences, the user-data
// folder's Local State: both JSON) with some values fixed. Pure: bytes in,
// bytes out.

// One value fixed in a file: at a dotted path (each dot a level, as
// Chromium keeps them), the JSON text of what it must hold.
struct ValorFixo {
  std::string_view caminho;
  std::string_view json;
};

// Nesting this deep is no preferences file: Chromium's own reader refuses
// it (it reads 199 levels), and a reader that recursed would run out of stack.
constexpr int kProfundidadeMaxima = 200;

struct Mescla {
  bool mudou = false;  // whether `texto` differs from what came in, and is to be written
  std::string texto;   // the file's new bytes (compact JSON); empty when nothing changed
};

// `conteudo` with each of `valores` set: every other key keeps its value;
// where a value already equals the fixed one nothing changes. Read as
// Chromium reads these files (comments, line breaks inside strings, \x
// escapes). A text that Chromium would not read as a JSON object (the
// empty text of an absent file included) gives a file of these values
// alone: Chromium would reset such a file anyway. A value whose JSON is
// not valid is skipped.
Mescla mesclar(std::string_view conteudo, const std::vector<ValorFixo>& valores);

#endif  // VESTRANO_PREFERENCIAS_H_
