// Paths: cleaning never leaves a doubled separator (but the two that open a
// share) nor a "." or a ".." that it could have resolved, and it is
// idempotent; joining cleans the same way.

#include "caminho.h"
#include "entrada.h"

namespace {

void verificar(const std::string& limpo) {
  EXIGIR(!limpo.empty());
  EXIGIR(limpo.find('/') == std::string::npos);
  EXIGIR(limpo.find("\\\\", 1) == std::string::npos);
  // The elements after any drive ("C:") or share ("\\server\share").
  std::vector<std::string> elementos;
  size_t inicio = 0;
  if (limpo.size() >= 2 && isalpha(static_cast<unsigned char>(limpo[0])) && limpo[1] == ':') {
    inicio = 2;
  } else if (limpo.rfind("\\\\", 0) == 0) {
    inicio = limpo.find('\\', 2);
    inicio = inicio == std::string::npos ? limpo.size() : limpo.find('\\', inicio + 1);
    if (inicio == std::string::npos) inicio = limpo.size();
  }
  for (size_t i = inicio; i <= limpo.size();) {
    size_t fim = limpo.find('\\', i);
    if (fim == std::string::npos) fim = limpo.size();
    elementos.push_back(limpo.substr(i, fim - i));
    i = fim + 1;
  }
  bool outro = false;  // an element that a later ".." would have taken away
  for (size_t k = 0; k < elementos.size(); ++k) {
    const std::string& e = elementos[k];
    // "." alone ("." or "C:."), or before an element that would read as a drive (".\C:x").
    const bool antesDeUnidade = k == 0 && elementos.size() > 1 && elementos[1].size() >= 2 && elementos[1][1] == ':';
    EXIGIR(e != "." || elementos.size() == 1 || antesDeUnidade);
    if (e == "..") EXIGIR(!outro);
    if (!e.empty() && e != ".." && e != ".") outro = true;
  }
  EXIGIR(limparCaminho(limpo) == limpo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const std::vector<std::string> p = partes(dados, tamanho);
  verificar(limparCaminho(p[0]));
  const std::string junto =
      juntarCaminho({p[0], p.size() > 1 ? p[1] : std::string(), p.size() > 2 ? p[2] : std::string()});
  if (!junto.empty()) verificar(junto);
  return 0;
}
