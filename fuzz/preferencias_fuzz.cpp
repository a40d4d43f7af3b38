// A profile's Preferences: any bytes are merged without a crash, and what
// comes out is public for good: merging it again changes nothing.

#include <string>

#include "entrada.h"
#include "preferencias.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
  const PreferenciasPublicas p = tornarPublicas(bytes);
  EXIGIR(p.mudou != p.texto.empty());
  if (p.mudou) EXIGIR(!tornarPublicas(p.texto).mudou);
  return 0;
}
