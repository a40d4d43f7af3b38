// A profile's settings file: any bytes are merged without a crash, and what
// comes out is public for good: merging it again changes nothing.

#include <string>

#include "entrada.h"
#include "perfil_publico.h"
#include "preferencias.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  static const std::vector<ValorFixo> arquivos[] = {valoresDe(ArquivoDoPerfil::preferencias),
                                                    valoresDe(ArquivoDoPerfil::estadoLocal)};
  const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
  for (const std::vector<ValorFixo>& valores : arquivos) {
    const Mescla m = mesclar(bytes, valores);
    EXIGIR(m.mudou != m.texto.empty());
    if (m.mudou) EXIGIR(!mesclar(m.texto, valores).mudou);
  }
  return 0;
}
