// Command lines: quoting a list and splitting it gives the list back (as
// UTF-16 carries it), and the split survives any UTF-16 text.

#include "entrada.h"
#include "linha_comando.h"
#include "texto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const std::vector<std::string> lista = partes(dados, tamanho);
  const std::vector<std::u16string> devolvida =
      dividirLinhaComando(paraUtf16(montarLinhaComando("C:\\Program Files\\p.exe", lista)));
  EXIGIR(devolvida.size() == lista.size());
  for (size_t i = 0; i < lista.size(); ++i) EXIGIR(devolvida[i] == paraUtf16(lista[i]));

  std::u16string linha(tamanho / 2, u'\0');
  for (size_t i = 0; i + 1 < tamanho; i += 2) linha[i / 2] = static_cast<char16_t>(dados[i] | dados[i + 1] << 8);
  for (const std::u16string& argumento : dividirLinhaComando(linha)) paraUtf8(argumento);
  return 0;
}
