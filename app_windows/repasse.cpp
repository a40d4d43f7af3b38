#include "repasse.h"

#include "texto.h"

namespace {

bool ehHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A URL parser strips C0 controls and space at both ends, and then drops
// tab and line breaks wherever they are.
std::string comoOParserLe(std::string_view endereco) {
  std::string_view t = aparar(endereco);
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  std::string r;
  for (const char c : t)
    if (c != '\t' && c != '\n' && c != '\r') r += c;
  return r;
}

}  // namespace

std::string enderecoRepassavel(std::string_view endereco) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string limpo = comoOParserLe(endereco);
  const size_t consulta = limpo.find_first_of("?#");
  std::string r;
  for (size_t i = 0; i < limpo.size(); ++i) {
    const char c = limpo[i];
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' && i < consulta) {
      r += '/';  // in an https path a browser reads "\" as "/"
      continue;
    }
    // A "%" that starts no escape stands for itself: nothing on the way may
    // read it as the start of one, or of a %NAME% to expand.
    const bool escape = c == '%' && i + 2 < limpo.size() && ehHex(limpo[i + 1]) && ehHex(limpo[i + 2]);
    const bool cru = b > ' ' && b < 0x7F && c != '"' && c != '<' && c != '>' && c != '`' && c != '\\' &&
                     (c != '%' || escape);
    if (cru) {
      r += c;
    } else {
      r += '%';
      r += kHex[b >> 4];
      r += kHex[b & 0xF];
    }
  }
  return r;
}
