#include "caminho.h"

#include <vector>

namespace {

bool ehLetra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length of the volume prefix of a path whose separators are all "\":
// "C:", or "\\server\share" (also the device forms "\\?\C:" and "\\.\X").
// With no share, the volume is "\\server" alone.
size_t tamanhoVolume(std::string_view p) {
  if (p.size() >= 2 && ehLetra(p[0]) && p[1] == ':') return 2;
  if (p.size() < 3 || p[0] != '\\' || p[1] != '\\' || p[2] == '\\') return 0;
  const size_t fimServidor = p.find('\\', 2);
  if (fimServidor == std::string_view::npos) return p.size();
  if (fimServidor + 1 == p.size() || p[fimServidor + 1] == '\\') return fimServidor;
  const size_t fimPartilha = p.find('\\', fimServidor + 1);
  return fimPartilha == std::string_view::npos ? p.size() : fimPartilha;
}

}  // namespace

std::string limparCaminho(std::string_view entrada) {
  std::string p(entrada);
  for (char& c : p)
    if (c == '/') c = '\\';
  const size_t v = tamanhoVolume(p);
  const bool enraizado = p.size() > v && p[v] == '\\';

  std::vector<std::string_view> elementos;
  const std::string_view resto = std::string_view(p).substr(v);
  for (size_t i = 0; i <= resto.size();) {
    size_t fim = resto.find('\\', i);
    if (fim == std::string_view::npos) fim = resto.size();
    const std::string_view e = resto.substr(i, fim - i);
    i = fim + 1;
    if (e.empty() || e == ".") continue;
    if (e == "..") {
      if (!elementos.empty() && elementos.back() != "..")
        elementos.pop_back();
      else if (!enraizado)
        elementos.push_back(e);
      continue;
    }
    elementos.push_back(e);
  }

  std::string r = p.substr(0, v);
  if (enraizado) r += '\\';
  // A relative path whose first element looks like a drive would read as one.
  if (r.empty() && !elementos.empty() && tamanhoVolume(elementos[0]) == 2) r = ".\\";
  for (size_t k = 0; k < elementos.size(); ++k) {
    if (k > 0) r += '\\';
    r += elementos[k];
  }
  if (r.size() == v && !enraizado && v < 3) r += '.';  // "" → ".", "C:" → "C:."
  return r;
}

std::string juntarCaminho(std::initializer_list<std::string_view> partes) {
  std::string r;
  for (std::string_view parte : partes) {
    if (parte.empty()) continue;
    if (!r.empty()) r += '\\';
    r += parte;
  }
  return r.empty() ? r : limparCaminho(r);
}
