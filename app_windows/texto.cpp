#include "texto.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

struct FaixaMinuscula {
  char32_t inicio, fim;
  int32_t delta;
  uint8_t passo;
};

struct FaixaEspaco {
  char32_t inicio, fim;
};

#include "texto_tabelas.inc"

constexpr char32_t kSubstituto = 0xFFFD;

bool ehContinuacao(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

char32_t lerCodigo(std::string_view s, size_t& i) {
  const unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // Length and the smallest code point of that length (to refuse overlong forms).
  size_t n;
  char32_t c, minimo;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, minimo = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, minimo = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, minimo = 0x10000;
  } else {
    ++i;
    return kSubstituto;
  }
  if (s.size() - i < n) {
    ++i;
    return kSubstituto;
  }
  for (size_t k = 1; k < n; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if (!ehContinuacao(b)) {
      ++i;
      return kSubstituto;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kSubstituto;
  }
  i += n;
  return c;
}

void anexarCodigo(std::string& s, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kSubstituto;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u16string paraUtf16(std::string_view utf8) {
  std::u16string r;
  r.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = lerCodigo(utf8, i);
    if (c < 0x10000) {
      r += static_cast<char16_t>(c);
    } else {
      r += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      r += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return r;
}

std::string paraUtf8(std::u16string_view utf16) {
  std::string r;
  r.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    anexarCodigo(r, c);  // a lone surrogate becomes U+FFFD there
  }
  return r;
}

char32_t minuscula(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  const auto* fim = std::end(tabelaMinusculas);
  const auto* f = std::upper_bound(std::begin(tabelaMinusculas), fim, c,
                                   [](char32_t x, const FaixaMinuscula& f) { return x < f.inicio; });
  if (f == std::begin(tabelaMinusculas)) return c;
  --f;
  if (c > f->fim || (c - f->inicio) % f->passo != 0) return c;
  return static_cast<char32_t>(static_cast<int32_t>(c) + f->delta);
}

std::string minusculas(std::string_view utf8) {
  std::string r;
  r.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) anexarCodigo(r, minuscula(lerCodigo(utf8, i)));
  return r;
}

bool ehEspaco(char32_t c) {
  const auto* fim = std::end(tabelaEspacos);
  const auto* f = std::upper_bound(std::begin(tabelaEspacos), fim, c,
                                   [](char32_t x, const FaixaEspaco& f) { return x < f.inicio; });
  return f != std::begin(tabelaEspacos) && c <= (f - 1)->fim;
}

std::string_view aparar(std::string_view utf8) {
  size_t inicio = utf8.size(), fim = 0;
  for (size_t i = 0; i < utf8.size();) {
    const size_t antes = i;
    if (!ehEspaco(lerCodigo(utf8, i))) {
      inicio = std::min(inicio, antes);
      fim = i;
    }
  }
  return inicio < fim ? utf8.substr(inicio, fim - inicio) : std::string_view();
}
