#include "repasse.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;

TEST(Repasse, EnderecoComoONavegadorOLe) {
  const struct {
    std::string_view entrada;
    const char* esperado;
  } casos[] = {
      {"https://loja-1.vestrano.com.br/totem", "https://loja-1.vestrano.com.br/totem"},
      {"https://v.com.br/app?modo=totem&trocar=1", "https://v.com.br/app?modo=totem&trocar=1"},
      {" https://a.vestrano.com.br/p ", "https://a.vestrano.com.br/p"},
      {"\u3000\u00A0https://a.v/p\u2029", "https://a.v/p"},  // Unicode white space, as the address test trims it
      {"https://a.v/a\u00E7\u00E3o-\u65E5\u672C", "https://a.v/a%C3%A7%C3%A3o-%E6%97%A5%E6%9C%AC"},
      {"https://a.v/p q?x=\"1\"#<a>`b`", "https://a.v/p%20q?x=%221%22#%3Ca%3E%60b%60"},
      {"https://a.v/p\tq\nr\rs", "https://a.v/pqrs"},       // dropped, not encoded
      {"https://a.v/%41%e7%C3%A7?q=%20", "https://a.v/%41%e7%C3%A7?q=%20"},  // already encoded: kept
      {"https://a.v/\x01\x7F\xFF", "https://a.v/%01%7F%FF"},
      {"https://a.v/{|}~^[]!$'()*+,;=@:", "https://a.v/{|}~^[]!$'()*+,;=@:"},
      // C0 controls and space at both ends go, as a URL parser drops them; DEL is no C0 control.
      {"https://a.v/p\x1F", "https://a.v/p"},
      {"\x01 \0https://a.v/p \x1F\0"sv, "https://a.v/p"},
      {"https://a.v/p\u3000\x1F", "https://a.v/p%E3%80%80"},
      {"https://a.v/p\x1F\x7F", "https://a.v/p%1F%7F"},
      // "\\" is "/" in the authority and path, a literal character after them; a final
      // one can no longer escape the closing quote of a registered "%1".
      {"https://a.v/totem\\", "https://a.v/totem/"},
      {"https://a.v\\b\\c?d\\e#f\\g", "https://a.v/b/c?d%5Ce#f%5Cg"},
      {"https://a.v/p#f\\g?h\\", "https://a.v/p#f%5Cg?h%5C"},
      // A "%" that starts no escape is itself: nothing on the way can decode or expand it.
      {"https://a.v/promo?desconto=10%&u=%USERNAME%", "https://a.v/promo?desconto=10%25&u=%25USERNAME%25"},
      {"https://%APPDATA%@a.v/p", "https://%25APPDATA%25@a.v/p"},
      {"https://a.v/%4", "https://a.v/%254"},
      {"https://a.v/%zz%4g%", "https://a.v/%25zz%254g%25"},
      {"https://a.v/%4\t1", "https://a.v/%41"},  // the tab goes first, as in a browser
  };
  for (const auto& caso : casos) EXPECT_EQ(enderecoRepassavel(caso.entrada), caso.esperado) << caso.entrada;
}

TEST(Repasse, NadaQuePrecisasseDeAspas) {
  // Every byte value, in the middle of an address: none comes out as a space or a quote.
  std::string todos = "https://a.v/";
  for (int b = 1; b < 256; ++b) todos += static_cast<char>(b);
  const std::string r = enderecoRepassavel(todos);
  EXPECT_EQ(r.find_first_of(" \t\n\r\"<>`\\"), std::string::npos) << r;
  for (const char c : r) EXPECT_TRUE(c > ' ' && c < 0x7F) << r;
}

}  // namespace
