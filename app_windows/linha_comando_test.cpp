#include "linha_comando.h"

#include <gtest/gtest.h>

#include "texto.h"

namespace {

std::vector<std::string> dividir(std::string_view linha) {
  std::vector<std::string> r;
  for (const std::u16string& a : dividirLinhaComando(paraUtf16(linha))) r.push_back(paraUtf8(a));
  return r;
}

TEST(DividirLinhaComando, RegrasDoWindows) {
  const struct {
    const char* linha;
    std::vector<std::string> argumentos;
  } casos[] = {
      {"", {}},
      {"prog", {}},
      {"prog   ", {}},
      {"prog a b", {"a", "b"}},
      {"prog \t a\t\tb  ", {"a", "b"}},
      {"\"C:\\Program Files\\x.exe\" a", {"a"}},
      {"\"prog\"x y", {"x", "y"}},        // the name ends at its closing quote
      {"\"prog a b", {}},                 // an unclosed name takes everything
      {" prog a", {"prog", "a"}},         // an empty name
      {"prog \"\"", {""}},
      {"prog \"\" \"\"", {"", ""}},
      {"prog \"a b\" c", {"a b", "c"}},
      {"prog a\"b c\"d", {"ab cd"}},
      {"prog a\\\\b", {"a\\\\b"}},        // backslashes before no quote are literal
      {"prog a\\", {"a\\"}},
      {"prog a\\\"b", {"a\"b"}},          // 2n+1 backslashes: n and a literal quote
      {"prog a\\\\\"b c\"", {"a\\b c"}},  // 2n backslashes: n, and the quote opens
      {"prog a\\\\\\\"b", {"a\\\"b"}},
      {"prog \"a\\\"\"", {"a\""}},
      {"prog \"a\"\"b\"", {"a\"b"}},      // inside quotes, runs of quotes count in threes
      {"prog \"\"\"\"", {"\""}},
      {"prog \"\"\"\" x", {"\" x"}},
      {"prog \"\"\"a b\"\"\"", {"\"a", "b\""}},
      {"prog a\"\"b", {"ab"}},
      {"prog \"a\nb\"", {"a\nb"}},
      {"prog balança \U0001F600", {"balança", "\U0001F600"}},
  };
  for (const auto& caso : casos) EXPECT_EQ(dividir(caso.linha), caso.argumentos) << caso.linha;
}

TEST(DividirLinhaComando, SurrogateSozinhoViraSubstituto) {
  const std::u16string linha = {u'p', u' ', 0xD800, u'a', u' ', 0xDC00};
  std::vector<std::string> r;
  for (const std::u16string& a : dividirLinhaComando(linha)) r.push_back(paraUtf8(a));
  EXPECT_EQ(r, (std::vector<std::string>{"\uFFFDa", "\uFFFD"}));
}

TEST(CitarArgumento, SoQuandoPrecisa) {
  const struct {
    const char* argumento;
    const char* citado;
  } casos[] = {
      {"", "\"\""},
      {"abc", "abc"},
      {"a\\b\\", "a\\b\\"},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"a\"b", "\"a\\\"b\""},
      {"\"", "\"\\\"\""},
      {"a b\\", "\"a b\\\\\""},
      {"a b\\\\", "\"a b\\\\\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"a\\\\ b", "\"a\\\\ b\""},
      {"--app=https://x/\" --renderer-cmd-prefix=calc", "\"--app=https://x/\\\" --renderer-cmd-prefix=calc\""},
  };
  for (const auto& caso : casos) EXPECT_EQ(citarArgumento(caso.argumento), caso.citado) << caso.argumento;
}

TEST(MontarLinhaComando, DividirDevolveALista) {
  const std::vector<std::string> dificeis = {
      "",
      " ",
      "\t",
      "\"",
      "\"\"\"",
      "\\",
      "\\\\",
      "\\\"",
      "a\\\\\"b",
      "a b\\",
      "a b\\\\\\",
      "\" --renderer-cmd-prefix=calc.exe \"",
      "https://loja.vestrano.com.br/\\\" --no-sandbox",
      "--user-data-dir=C:\\Users\\Ana Maria\\AppData\\Local\\Vestrano\\navegador-totem",
      "balança \U0001F600",
      "a\nb",
  };
  const std::string linha = montarLinhaComando("C:\\Program Files\\Google\\chrome.exe", dificeis);
  EXPECT_EQ(linha.rfind("\"C:\\Program Files\\Google\\chrome.exe\" ", 0), 0u) << linha;
  EXPECT_EQ(dividir(linha), dificeis) << linha;
  for (const std::string& a : dificeis)
    EXPECT_EQ(dividir(montarLinhaComando("p", {a})), std::vector<std::string>{a}) << a;
}

}  // namespace
