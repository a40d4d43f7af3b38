#include "repasse.h"

#include <gtest/gtest.h>

namespace {

TEST(Repasse, EnderecoComoONavegadorOLe) {
  const struct {
    const char* entrada;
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
      {"https://a.v/{|}~^[]\\!$'()*+,;=@:", "https://a.v/{|}~^[]\\!$'()*+,;=@:"},
  };
  for (const auto& caso : casos) EXPECT_EQ(enderecoRepassavel(caso.entrada), caso.esperado) << caso.entrada;
}

TEST(Repasse, NadaQuePrecisasseDeAspas) {
  // Every byte value, in the middle of an address: none comes out as a space or a quote.
  std::string todos = "https://a.v/";
  for (int b = 1; b < 256; ++b) todos += static_cast<char>(b);
  const std::string r = enderecoRepassavel(todos);
  EXPECT_EQ(r.find_first_of(" \t\n\r\"<>`"), std::string::npos) << r;
  for (const char c : r) EXPECT_TRUE(c > ' ' && c < 0x7F) << r;
}

}  // namespace
