#include "repasse.h"

#include "texto.h"

std::string enderecoRepassavel(std::string_view endereco) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string r;
  for (const char c : aparar(endereco)) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\t' || b == '\n' || b == '\r') continue;  // browsers drop them
    const bool cru = b > ' ' && b < 0x7F && b != '"' && b != '<' && b != '>' && b != '`';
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
