#include "preferencias.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The five values as the merge appends them to an object that has none.
const std::string kSoAsPublicas =
    R"({"autofill":{"profile_enabled":false,"credit_card_enabled":false},"credentials_enable_service":false,)"
    R"("profile":{"password_manager_enabled":false},"translate":{"enabled":false}})";

std::string aninhado(int niveis) { return std::string(niveis, '[') + std::string(niveis, ']'); }

TEST(Preferencias, OQueNaoEUmObjetoJsonDaSoAsPublicas) {
  const struct {
    const char* nome;
    std::string conteudo;
  } casos[] = {
      {"absent (empty)", ""},
      {"white space", " \r\n"},
      {"truncated by a power cut", R"({"browser":{"window_placement":{"bottom":7)"},
      {"garbage", std::string("\x00\x01PK\x03\x04", 6)},
      {"an array", "[1,2]"},
      {"a string", R"("autofill")"},
      {"trailing garbage", R"({"a":1} x)"},
      {"a trailing comma", R"({"a":1,})"},
      {"nested as deep as Chromium refuses", "{\"a\":" + aninhado(kProfundidadeMaxima - 1) + "}"},
      {"nested a hundred thousand deep", aninhado(100000)},
  };
  for (const auto& c : casos) {
    const PreferenciasPublicas p = tornarPublicas(c.conteudo);
    EXPECT_TRUE(p.mudou) << c.nome;
    EXPECT_EQ(p.texto, kSoAsPublicas) << c.nome;
  }
}

TEST(Preferencias, AsOutrasChavesFicamComoEram) {
  // Compact input in the writer's own forms: the output is the input, byte
  // for byte, with the values added at the end.
  const std::string outras =
      R"({"browser":{"window_placement":{"bottom":768,"maximized":true}},)"
      R"("numeros":[0,-1,4294967296,-9223372036854775808,18446744073709551615,0.1,1.5e300,-2.5e-7],)"
      // Numbers go back out as they came in, never through a conversion.
      R"("como_vieram":[13380000000000000.0,1.50,1E5,-0,-0.0e300,0e300,123456789012345678901234567890],)"
      R"("textos":["a\"b\\c\n\u0001","\u0001\u0001x","ção"," ",""],"nada":null,"vazio":{},"lista":[])";
  const PreferenciasPublicas p = tornarPublicas(outras + "}");
  EXPECT_TRUE(p.mudou);
  EXPECT_EQ(p.texto, outras + "," + kSoAsPublicas.substr(1));
}

TEST(Preferencias, MesclaComOQueJaHaNoCaminho) {
  const struct {
    const char* nome;
    std::string conteudo;
    std::string esperado;
  } casos[] = {
      {"the objects there, other keys in them",
       R"({"autofill":{"last_version_deduped":120},"profile":{"name":"Pessoa 1","password_manager_enabled":true},)"
       R"("translate":{"enabled":true,"blocked_languages":["pt"]},"credentials_enable_service":true})",
       R"({"autofill":{"last_version_deduped":120,"profile_enabled":false,"credit_card_enabled":false},)"
       R"("profile":{"name":"Pessoa 1","password_manager_enabled":false},)"
       R"("translate":{"enabled":false,"blocked_languages":["pt"]},"credentials_enable_service":false})"},
      {"a value that is no boolean false",
       R"({"autofill":{"profile_enabled":0,"credit_card_enabled":"false"},"credentials_enable_service":null,)"
       R"("profile":{"password_manager_enabled":false},"translate":{"enabled":false}})",
       kSoAsPublicas},
      {"no object on the way: replaced by one",
       R"({"autofill":5,"credentials_enable_service":false,"profile":[],"translate":"en"})",
       R"({"autofill":{"profile_enabled":false,"credit_card_enabled":false},"credentials_enable_service":false,)"
       R"("profile":{"password_manager_enabled":false},"translate":{"enabled":false}})"},
      {"a repeated key: the last is the one Chromium reads, and the one kept",
       R"({"translate":{"enabled":false,"x":1},"a":2,"translate":{"enabled":true,"y":3}})",
       R"({"a":2,"translate":{"enabled":false,"y":3},"autofill":{"profile_enabled":false,)"
       R"("credit_card_enabled":false},"credentials_enable_service":false,)"
       R"("profile":{"password_manager_enabled":false}})"},
      {"a byte-order mark", "\xEF\xBB\xBF{\"a\":1}", "{\"a\":1," + kSoAsPublicas.substr(1)},
  };
  for (const auto& c : casos) {
    const PreferenciasPublicas p = tornarPublicas(c.conteudo);
    EXPECT_TRUE(p.mudou) << c.nome;
    EXPECT_EQ(p.texto, c.esperado) << c.nome;
  }
}

TEST(Preferencias, OQueOChromiumRecusaNaoPassaPorPublico) {
  // Chromium refuses these (it moves such a file to "Preferences.bad" and
  // runs on its defaults, which keep form entries and offer to save
  // passwords): whatever values they hold, they are no public file.
  const struct {
    const char* nome;
    std::string conteudo;
  } casos[] = {
      {"zero bytes after the end, as a torn write leaves", kSoAsPublicas + std::string(4, '\0')},
      {"a zero byte, then more", kSoAsPublicas + std::string("\0x", 2)},
      {"a string that is no UTF-8", "{\"a\":\"\xff\xfe\"," + kSoAsPublicas.substr(1)},
      {"a key that is no UTF-8", "{\"\xc3\":1," + kSoAsPublicas.substr(1)},
      {"a lone surrogate escaped in a string", R"({"a":"x\ude00",)" + kSoAsPublicas.substr(1)},
      {"a lone surrogate escaped in a key", R"({"\ud800":1,)" + kSoAsPublicas.substr(1)},
  };
  for (const auto& c : casos) {
    const PreferenciasPublicas p = tornarPublicas(c.conteudo);
    EXPECT_TRUE(p.mudou) << c.nome;
    EXPECT_EQ(p.texto, kSoAsPublicas) << c.nome;
  }
}

TEST(Preferencias, MuitasChavesRepetidasNoCaminho) {
  // Two hundred thousand repeats of a key on the way (under 3 MB): only the
  // last counts, and the others go in one pass.
  std::string repetidas = "{";
  for (int i = 0; i < 200000; ++i) repetidas += R"("translate":)" + std::to_string(i) + ",";
  repetidas += R"("a":1})";
  const PreferenciasPublicas p = tornarPublicas(repetidas);
  EXPECT_EQ(p.texto, R"({"translate":{"enabled":false},"a":1,"autofill":{"profile_enabled":false,)"
                     R"("credit_card_enabled":false},"credentials_enable_service":false,)"
                     R"("profile":{"password_manager_enabled":false}})");
}

TEST(Preferencias, UmaChaveRepetidaNoCaminhoSaiMesmoQuandoAUltimaJaEFalsa) {
  // Chromium reads the last "translate", already false; the earlier one is
  // dropped all the same, so that no other reader takes it.
  const PreferenciasPublicas p = tornarPublicas(R"({"translate":{"enabled":true},)" + kSoAsPublicas.substr(1));
  EXPECT_TRUE(p.mudou);
  EXPECT_EQ(p.texto, kSoAsPublicas);
}

TEST(Preferencias, JaPublicasNaoMudam) {
  const std::string casos[] = {
      kSoAsPublicas,
      // Chromium's own layout: other keys around, spaces, doubles as it writes them.
      R"({ "translate": {"enabled": false}, "profile": {"exit_type": "Normal", "password_manager_enabled": false},)"
      R"( "credentials_enable_service": false, "autofill": {"credit_card_enabled": false, "profile_enabled": false},)"
      R"( "t": 13380000000000000.0 })",
      // Nested as deep as Chromium reads.
      "{\"a\":" + aninhado(kProfundidadeMaxima - 2) + "," + kSoAsPublicas.substr(1),
      // With comments, which Chromium reads too.
      "/* x */{\"a\":1, // y\n" + kSoAsPublicas.substr(1),
  };
  for (const std::string& c : casos) {
    const PreferenciasPublicas p = tornarPublicas(c);
    EXPECT_FALSE(p.mudou) << c.substr(0, 80);
    EXPECT_EQ(p.texto, "") << c.substr(0, 80);
  }
}

TEST(Preferencias, UmArquivoMuitoGrandeEMescladoInteiro) {
  // Tens of thousands of sites' settings, as years of a busy profile hold.
  std::string grande = R"({"profile":{"content_settings":{"exceptions":{"site_engagement":{)";
  for (int i = 0; i < 40000; ++i) {
    if (i) grande += ",";
    grande += R"("https://loja-)" + std::to_string(i) + R"(.exemplo.com.br:443,*":{"last_modified":")" +
              std::to_string(13380000000000000LL + i) + R"(","setting":{"rawScore":)" + std::to_string(i % 100) +
              "}}";
  }
  grande += "}}}}}";
  ASSERT_GT(grande.size(), 4000000u);
  const PreferenciasPublicas p = tornarPublicas(grande);
  EXPECT_TRUE(p.mudou);
  const std::string semFim = grande.substr(0, grande.size() - 2);  // up to the end of "content_settings"
  EXPECT_EQ(p.texto.substr(0, semFim.size()), semFim);
  EXPECT_EQ(p.texto.substr(semFim.size()),
            R"(,"password_manager_enabled":false},"autofill":{"profile_enabled":false,"credit_card_enabled":false},)"
            R"("credentials_enable_service":false,"translate":{"enabled":false}})");
}

}  // namespace
