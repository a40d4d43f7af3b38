#include "texto.h"

#include <gtest/gtest.h>

namespace {

TEST(Texto, Utf8ParaUtf16EDeVolta) {
  const std::string textos[] = {"", "abc", "balança", "€", "\U0001F600 𐐀", std::string("a\0b", 3)};
  for (const std::string& t : textos) EXPECT_EQ(paraUtf8(paraUtf16(t)), t);
  EXPECT_EQ(paraUtf16("ç€\U0001F600"), u"ç€\U0001F600");
}

TEST(Texto, SubstitutoSemQuebrar) {
  const struct {
    std::u16string utf16;
    std::string utf8;
  } casos[] = {
      {std::u16string(1, 0xD800), "\uFFFD"},
      {std::u16string{u'a', 0xDC00, u'b'}, "a\uFFFDb"},
      {std::u16string{0xDC00, 0xD800}, "\uFFFD\uFFFD"},
      {std::u16string{0xD83D, 0xDE00, 0xD83D}, "\U0001F600\uFFFD"},
  };
  for (const auto& caso : casos) EXPECT_EQ(paraUtf8(caso.utf16), caso.utf8);

  const struct {
    std::string malformado;
    std::u16string utf16;
  } malformados[] = {
      {"\xC3", u"\uFFFD"},                   // cut short
      {"\xC0\xAF", u"\uFFFD\uFFFD"},         // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate in UTF-8
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"a\xFF" "b", u"a\uFFFDb"},
  };
  for (const auto& caso : malformados) EXPECT_EQ(paraUtf16(caso.malformado), caso.utf16);
}

TEST(Texto, MinusculasSimples) {
  const struct {
    const char* entrada;
    const char* esperado;
  } casos[] = {
      {"KIOSK", "kiosk"},
      {"BALANÇA Á É Õ", "balança á é õ"},
      {"\u0130", "i"},        // simple mapping only: no combining dot
      {"\u212A", "k"},        // Kelvin sign
      {"ΣΑΣ", "σασ"},         // no final-sigma rule
      {"\u1E9E", "\u00DF"},   // capital sharp s
      {"\U00010400", "\U00010428"},  // Deseret, outside the BMP
      {"\u01C5", "\u01C6"},   // a title-case digraph
      {"ß", "ß"},
      {"日本", "日本"},
  };
  for (const auto& caso : casos) EXPECT_EQ(minusculas(caso.entrada), caso.esperado) << caso.entrada;
}

TEST(Texto, MinusculasIdempotenteEmTodoCodigo) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    ASSERT_EQ(minuscula(minuscula(c)), minuscula(c)) << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(Texto, AparaEspacosUnicode) {
  const struct {
    const char* entrada;
    const char* esperado;
  } casos[] = {
      {"  loja\t", "loja"},
      {"\u3000\u00A0loja\u2029\u0085", "loja"},
      {"\u200Bloja", "\u200Bloja"},  // zero-width space is no White_Space
      {"a b", "a b"},
      {" \n\r\v\f ", ""},
      {"", ""},
  };
  for (const auto& caso : casos) EXPECT_EQ(aparar(caso.entrada), caso.esperado) << caso.entrada;
}

}  // namespace
