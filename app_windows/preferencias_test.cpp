#include "preferencias.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A table of the merge's own, one value of each kind that a profile's table holds.
const std::vector<ValorFixo> kValores = {
    {"autofill.profile_enabled", "false"},
    {"credentials_enable_service", "false"},
    {"policy.url_blocklist", R"(["*","chrome://*"])"},
    {"download_restrictions", "3"},
    {"profile.last_used", R"("Default")"},
};

// The values as the merge appends them to an object that has none.
const std::string kSoOsValores =
    R"({"autofill":{"profile_enabled":false},"credentials_enable_service":false,)"
    R"("policy":{"url_blocklist":["*","chrome://*"]},"download_restrictions":3,"profile":{"last_used":"Default"}})";

Mescla publicas(const std::string& conteudo) { return mesclar(conteudo, kValores); }

std::string aninhado(int niveis) { return std::string(niveis, '[') + std::string(niveis, ']'); }

TEST(Preferencias, OQueNaoEUmObjetoJsonDaSoOsValores) {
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
    const Mescla m = publicas(c.conteudo);
    EXPECT_TRUE(m.mudou) << c.nome;
    EXPECT_EQ(m.texto, kSoOsValores) << c.nome;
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
      R"("textos":["a\"b\\c\n\u0001","\u0001\u0001x","ção"," ",""],"nada":null,"vazio":{},"lista":[])";
  const Mescla m = publicas(outras + "}");
  EXPECT_TRUE(m.mudou);
  EXPECT_EQ(m.texto, outras + "," + kSoOsValores.substr(1));
}

TEST(Preferencias, MesclaComOQueJaHaNoCaminho) {
  const struct {
    const char* nome;
    std::string conteudo;
    std::string esperado;
  } casos[] = {
      {"the objects there, other keys in them",
       R"({"autofill":{"last_version_deduped":120,"profile_enabled":true},"profile":{"name":"Pessoa 1",)"
       R"("last_used":"Profile 1"},"policy":{"url_allowlist":["x"],"url_blocklist":["*"]},)"
       R"("credentials_enable_service":true,"download_restrictions":0})",
       R"({"autofill":{"last_version_deduped":120,"profile_enabled":false},"profile":{"name":"Pessoa 1",)"
       R"("last_used":"Default"},"policy":{"url_allowlist":["x"],"url_blocklist":["*","chrome://*"]},)"
       R"("credentials_enable_service":false,"download_restrictions":3})"},
      {"a value of another type, or almost the same",
       R"({"autofill":{"profile_enabled":0},"credentials_enable_service":"false","download_restrictions":3.0,)"
       R"("policy":{"url_blocklist":["chrome://*","*"]},"profile":{"last_used":"default"}})",
       R"({"autofill":{"profile_enabled":false},"credentials_enable_service":false,"download_restrictions":3,)"
       R"("policy":{"url_blocklist":["*","chrome://*"]},"profile":{"last_used":"Default"}})"},
      {"a list longer than the fixed one",
       R"({"autofill":{"profile_enabled":false},"credentials_enable_service":false,)"
       R"("policy":{"url_blocklist":["*","chrome://*","x"]},"download_restrictions":3,"profile":{"last_used":"Default"}})",
       kSoOsValores},
      {"no object on the way: replaced by one",
       R"({"autofill":5,"credentials_enable_service":false,"policy":[],"download_restrictions":3,"profile":"x"})",
       R"({"autofill":{"profile_enabled":false},"credentials_enable_service":false,)"
       R"("policy":{"url_blocklist":["*","chrome://*"]},"download_restrictions":3,"profile":{"last_used":"Default"}})"},
      {"a repeated key: the last is the one Chromium reads, and the one kept",
       R"({"profile":{"last_used":"Default","x":1},"a":2,"profile":{"last_used":"Profile 1","y":3}})",
       R"({"a":2,"profile":{"last_used":"Default","y":3},"autofill":{"profile_enabled":false},)"
       R"("credentials_enable_service":false,"policy":{"url_blocklist":["*","chrome://*"]},)"
       R"("download_restrictions":3})"},
      {"a byte-order mark", "\xEF\xBB\xBF{\"a\":1}", "{\"a\":1," + kSoOsValores.substr(1)},
  };
  for (const auto& c : casos) {
    const Mescla m = publicas(c.conteudo);
    EXPECT_TRUE(m.mudou) << c.nome;
    EXPECT_EQ(m.texto, c.esperado) << c.nome;
  }
}

TEST(Preferencias, UmaChaveRepetidaNaoPerdeOValorOndeQuerQueAMemoriaAcabe) {
  // An object rebuilt without the earlier copies of a key grows as its
  // members go in, and moves whenever the memory it was in runs out: the
  // value must be set where the kept copy ends up. A first string of every
  // length up to past a block of the allocator's puts that moment at each
  // member in turn.
  for (size_t comprimento = 0; comprimento < 70000; comprimento += 100) {
    std::string texto = R"({"enchimento":")" + std::string(comprimento, 'x') + R"(","credentials_enable_service":true)";
    for (int i = 2; i < 40; ++i)
      texto += i == 10 ? R"(,"credentials_enable_service":true)" : ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    const Mescla m = publicas(texto + "}");
    EXPECT_NE(m.texto.find(R"("credentials_enable_service":false)"), std::string::npos) << comprimento;
    EXPECT_EQ(m.texto.find(R"("credentials_enable_service":true)"), std::string::npos) << comprimento;
  }
}

TEST(Preferencias, LeComoOChromiumLe) {
  // What Chromium 156 was seen to read and keep (a line break raw inside a
  // string or a key, \x escapes) is merged, every other key kept; what it
  // was seen to refuse (it moves the file to "Preferences.bad") is no file
  // to keep.
  const struct {
    const char* nome;
    std::string conteudo;
    std::string outras;  // what stays of the file's other keys; empty: nothing, the file is refused
  } casos[] = {
      {"a line feed raw in a string", "{\"a\":\"x\ny\"}", R"("a":"x\ny")"},
      {"a carriage return and a line feed raw in a string", "{\"a\":\"x\r\ny\"}", R"("a":"x\r\ny")"},
      {"a line feed raw in a key", "{\"a\nb\":1}", R"("a\nb":1)"},
      {"\\x escapes", R"({"a":"\x65\xE9\x2f"})", R"("a":"eé/")"},
      {"\\x00, a zero character", R"({"a":"\x00"})", R"("a":"\u0000")"},
      {"an escaped backslash before an x", R"({"a":"\\x65"})", R"("a":"\\x65")"},
      {"a quote inside a comment starts no string", "{/* \" */\"a\":\"x\ny\" // \"\n}", R"("a":"x\ny")"},
      {"a tab raw in a string", "{\"a\":\"x\ty\"}", ""},
      {"another control character raw in a string", "{\"a\":\"x\x01y\"}", ""},
      {"\\x with one hex digit", R"({"a":"\x6"})", ""},
      {"\\v", R"({"a":"\v"})", ""},
      {"a line feed raw outside a string is white space", "{\"a\":\n1}", R"("a":1)"},
      {"\"/*/\" is a whole comment", R"({"a":1 /*/,"b":2/*/})", R"("a":1,"b":2)"},
      {"an empty block comment", R"({"a":1,/**/"b":2})", R"("a":1,"b":2)"},
      {"a line comment at the very end", R"({"a":1} // x)", R"("a":1)"},
      {"a block comment never closed", R"({"a":1} /* x)", ""},
      {"a line comment ends at a line feed only", "{\"a\":1 // x\r,\"b\":2}", ""},
      {"the largest double", R"({"a":1.7976931348623157e308})", R"("a":1.7976931348623157e308)"},
      {"a number beyond a double", R"({"a":2e308})", ""},
      {"a negative number beyond a double", R"({"a":-1e309})", ""},
  };
  for (const auto& c : casos) {
    const Mescla m = publicas(c.conteudo);
    EXPECT_TRUE(m.mudou) << c.nome;
    EXPECT_EQ(m.texto, c.outras.empty() ? kSoOsValores : "{" + c.outras + "," + kSoOsValores.substr(1)) << c.nome;
  }
  // Keys that Chromium reads where a reader of C's comments sees one: the
  // file is not public, whatever its other copies say.
  const Mescla escondida =
      publicas(kSoOsValores.substr(0, kSoOsValores.size() - 1) + R"(/*/,"download_restrictions":0/*/})");
  EXPECT_TRUE(escondida.mudou);
  EXPECT_EQ(escondida.texto, R"({"autofill":{"profile_enabled":false},"credentials_enable_service":false,)"
                             R"("policy":{"url_blocklist":["*","chrome://*"]},"profile":{"last_used":"Default"},)"
                             R"("download_restrictions":3})");
  // A public file with line breaks in its strings is public: not written.
  EXPECT_FALSE(publicas(kSoOsValores.substr(0, kSoOsValores.size() - 1) + ",\"a\":\"x\ny\\x65\"}").mudou);
}

TEST(Preferencias, OQueOChromiumRecusaNaoPassaPorPublico) {
  // Chromium refuses these (it moves such a file to "Preferences.bad" and
  // runs on its defaults, which keep form entries and offer to save
  // passwords): whatever values they hold, they are no public file.
  const struct {
    const char* nome;
    std::string conteudo;
  } casos[] = {
      {"zero bytes after the end, as a torn write leaves", kSoOsValores + std::string(4, '\0')},
      {"a zero byte, then more", kSoOsValores + std::string("\0x", 2)},
      {"a string that is no UTF-8", "{\"a\":\"\xff\xfe\"," + kSoOsValores.substr(1)},
      {"a key that is no UTF-8", "{\"\xc3\":1," + kSoOsValores.substr(1)},
      {"a lone surrogate escaped in a string", R"({"a":"x\ude00",)" + kSoOsValores.substr(1)},
      {"a lone surrogate escaped in a key", R"({"\ud800":1,)" + kSoOsValores.substr(1)},
  };
  for (const auto& c : casos) {
    const Mescla m = publicas(c.conteudo);
    EXPECT_TRUE(m.mudou) << c.nome;
    EXPECT_EQ(m.texto, kSoOsValores) << c.nome;
  }
}

TEST(Preferencias, MuitasChavesRepetidasNoCaminho) {
  // Two hundred thousand repeats of a key on the way (under 3 MB): only the
  // last counts, and the others go in one pass.
  std::string repetidas = "{";
  for (int i = 0; i < 200000; ++i) repetidas += R"("profile":)" + std::to_string(i) + ",";
  repetidas += R"("a":1})";
  const Mescla m = publicas(repetidas);
  EXPECT_EQ(m.texto, R"({"profile":{"last_used":"Default"},"a":1,"autofill":{"profile_enabled":false},)"
                     R"("credentials_enable_service":false,"policy":{"url_blocklist":["*","chrome://*"]},)"
                     R"("download_restrictions":3})");
}

TEST(Preferencias, UmaChaveRepetidaNoCaminhoSaiMesmoQuandoAUltimaJaEstaCerta) {
  // Chromium reads the last "profile", already right; the earlier one is
  // dropped all the same, so that no other reader takes it.
  const Mescla m = publicas(R"({"profile":{"last_used":"Profile 1"},)" + kSoOsValores.substr(1));
  EXPECT_TRUE(m.mudou);
  EXPECT_EQ(m.texto, kSoOsValores);
}

TEST(Preferencias, JaPublicasNaoMudam) {
  const std::string casos[] = {
      kSoOsValores,
      // Chromium's own layout: other keys around, spaces, doubles as it writes them.
      R"({ "profile": {"exit_type": "Normal", "last_used": "Default"}, "download_restrictions": 3,)"
      R"( "credentials_enable_service": false, "autofill": {"credit_card_enabled": true, "profile_enabled": false},)"
      R"( "policy": { "url_blocklist": [ "*", "chrome://*" ] }, "t": 13380000000000000.0 })",
      // Nested as deep as Chromium reads.
      "{\"a\":" + aninhado(kProfundidadeMaxima - 2) + "," + kSoOsValores.substr(1),
      // With comments, which Chromium reads too.
      "/* x */{\"a\":1, // y\n" + kSoOsValores.substr(1),
  };
  for (const std::string& c : casos) {
    const Mescla m = publicas(c);
    EXPECT_FALSE(m.mudou) << c.substr(0, 80);
    EXPECT_EQ(m.texto, "") << c.substr(0, 80);
  }
}

TEST(Preferencias, UmValorQueNaoEJsonFicaDeFora) {
  const Mescla m = mesclar("{}", {{"a", "false"}, {"b", "[1,"}, {"c", ""}, {"d.e", R"("x")"}});
  EXPECT_EQ(m.texto, R"({"a":false,"d":{"e":"x"}})");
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
  const Mescla m = publicas(grande);
  EXPECT_TRUE(m.mudou);
  const std::string semFim = grande.substr(0, grande.size() - 2);  // up to the end of "content_settings"
  EXPECT_EQ(m.texto.substr(0, semFim.size()), semFim);
  EXPECT_EQ(m.texto.substr(semFim.size()),
            R"(,"last_used":"Default"},"autofill":{"profile_enabled":false},"credentials_enable_service":false,)"
            R"("policy":{"url_blocklist":["*","chrome://*"]},"download_restrictions":3})");
}

}  // namespace
