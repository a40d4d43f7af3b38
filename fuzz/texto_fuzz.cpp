// Text: conversions and lower-casing survive any bytes; lower-casing is
// idempotent; a valid text survives the trip through UTF-16.

#include "entrada.h"
#include "texto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
  const std::string menor = minusculas(bytes);
  EXIGIR(minusculas(menor) == menor);
  const std::string valido = paraUtf8(paraUtf16(bytes));
  EXIGIR(paraUtf8(paraUtf16(valido)) == valido);
  EXIGIR(minusculas(valido).size() <= valido.size() + valido.size() / 2 + 3);
  aparar(bytes);

  std::u16string u(tamanho / 2, u'\0');
  for (size_t i = 0; i + 1 < tamanho; i += 2) u[i / 2] = static_cast<char16_t>(dados[i] | dados[i + 1] << 8);
  EXIGIR(paraUtf16(paraUtf8(u)).size() == u.size());  // each lone surrogate becomes one U+FFFD

  for (size_t i = 0; i + 2 < tamanho; i += 3) {
    const char32_t c = (dados[i] | dados[i + 1] << 8 | dados[i + 2] << 16) % 0x110000;
    EXIGIR(minuscula(minuscula(c)) == minuscula(c));
  }
  return 0;
}
