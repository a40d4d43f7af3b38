#include "linha_comando.h"

#include "texto.h"

namespace {

bool ehSeparador(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> dividirLinhaComando(std::u16string_view linha) {
  const size_t n = linha.size();
  size_t i = 0;
  // The program's name: up to the next quote when quoted, else up to white space.
  if (n > 0 && linha[0] == u'"') {
    for (i = 1; i < n;)
      if (linha[i++] == u'"') break;
  } else {
    while (i < n && !ehSeparador(linha[i])) ++i;
  }
  while (i < n && ehSeparador(linha[i])) ++i;

  std::vector<std::u16string> argumentos;
  if (i == n) return argumentos;
  std::u16string atual;
  size_t barras = 0;  // backslashes just before this position
  int aspas = 0;      // 0 outside quotes; inside, quotes seen in the current run
  while (i < n) {
    const char16_t c = linha[i];
    if (ehSeparador(c) && aspas == 0) {
      argumentos.push_back(std::move(atual));
      atual.clear();
      barras = 0;
      while (i < n && ehSeparador(linha[i])) ++i;
      if (i == n) return argumentos;
    } else if (c == u'\\') {
      atual += c;
      ++barras;
      ++i;
    } else if (c == u'"') {
      if (barras % 2 == 0) {
        atual.resize(atual.size() - barras / 2);
        ++aspas;
      } else {
        atual.resize(atual.size() - barras / 2 - 1);
        atual += u'"';
      }
      barras = 0;
      for (++i; i < n && linha[i] == u'"'; ++i) {
        if (++aspas == 3) {
          atual += u'"';
          aspas = 0;
        }
      }
      if (aspas == 2) aspas = 0;
    } else {
      atual += c;
      barras = 0;
      ++i;
    }
  }
  argumentos.push_back(std::move(atual));
  return argumentos;
}

std::vector<std::string> argumentosDaLinha(std::u16string_view linha) {
  std::vector<std::string> argumentos;
  for (const std::u16string& argumento : dividirLinhaComando(linha)) argumentos.push_back(paraUtf8(argumento));
  return argumentos;
}

std::string citarArgumento(std::string_view a) {
  if (!a.empty() && a.find_first_of(" \t\"") == std::string_view::npos) return std::string(a);
  std::string r = "\"";
  size_t barras = 0;
  for (char c : a) {
    if (c == '\\') {
      ++barras;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere literal.
    r.append(c == '"' ? barras * 2 + 1 : barras, '\\');
    r += c;
    barras = 0;
  }
  r.append(barras * 2, '\\');  // they precede the closing quote
  r += '"';
  return r;
}

std::string montarLinhaComando(std::string_view programa, const std::vector<std::string>& argumentos) {
  std::string linha = "\"";
  linha += programa;
  linha += '"';
  for (const std::string& a : argumentos) {
    linha += ' ';
    linha += citarArgumento(a);
  }
  return linha;
}
