#include "opcoes.h"

#include <gtest/gtest.h>

#include "configuracao.h"

namespace {

// Test texts name the service's domain as {D} and its origin as {S}, so that
// the tables hold whatever domain the build carries.
std::string expandir(std::string t) {
  for (size_t i; (i = t.find("{S}")) != std::string::npos;) t.replace(i, 3, "https://{D}");
  for (size_t i; (i = t.find("{D}")) != std::string::npos;) t.replace(i, 3, configuracao::dominio);
  return t;
}

struct CasoOpcoes {
  const char* nome;
  const char* modo;
  std::vector<std::string> argumentos;
  const char* endereco;
  bool emQuiosque;
};

const CasoOpcoes kCasos[] = {
    // From the edition alone.
    {"totem sem argumentos", "totem", {}, "{S}/app?modo=totem", true},
    {"balanca sem argumentos", "balanca", {}, "{S}/app?modo=balanca", true},
    {"modo vazio", "", {}, "{S}/app", false},
    {"outro modo", "caixa", {}, "{S}/app", false},
    {"modo com maiusculas nao e edicao", "Totem", {}, "{S}/app", false},
    // trocar and painel.
    {"trocar com outro modo", "caixa", {"trocar"}, "{S}/app?modo=caixa&trocar=1", false},
    {"trocar com totem", "totem", {"trocar"}, "{S}/app?modo=totem&trocar=1", true},
    {"trocar com modo vazio nada muda", "", {"trocar"}, "{S}/app", false},
    {"painel mantem o quiosque", "totem", {"painel"}, "{S}/painel", true},
    {"painel e depois janela", "totem", {"painel", "janela"}, "{S}/painel", false},
    // Display mode.
    {"janela", "totem", {"janela"}, "{S}/app?modo=totem", false},
    {"kiosk", "", {"kiosk"}, "{S}/app", true},
    {"quiosque", "", {"quiosque"}, "{S}/app", true},
    {"o ultimo modo vence", "", {"kiosk", "janela", "quiosque"}, "{S}/app", true},
    // Keys: any mix of leading - and /, any capitals, nothing joined to them.
    {"prefixos e maiusculas", "", {"--/-KIOSK"}, "{S}/app", true},
    {"chave com valor junto e ignorada", "totem", {"--url={S}/x"}, "{S}/app?modo=totem", true},
    {"chave vazia e ignorada", "", {"", "-/-", "janela"}, "{S}/app", false},
    {"chave desconhecida", "", {"abrir", "kiosk"}, "{S}/app", true},
    // Labels.
    {"rotulo", "totem", {"/TOTEM", "Loja-1"}, "https://loja-1.{D}/totem", true},
    {"rotulo de balanca", "", {"balanca", "loja"}, "https://loja.{D}/balanca", true},
    {"rotulo aparado", "", {"totem", " \u3000loja\t"}, "https://loja.{D}/totem", true},
    {"rotulo curto demais volta a ser chave", "", {"totem", "k"}, "{S}/app", false},
    {"rotulo recusado nao e consumido", "", {"totem", "-kiosk"}, "{S}/app", true},
    {"painel consumido como rotulo", "totem", {"totem", "painel"}, "https://painel.{D}/totem", true},
    {"rotulo e depois janela", "", {"totem", "loja", "janela"}, "https://loja.{D}/totem", false},
    {"janela e depois rotulo", "", {"janela", "totem", "loja"}, "https://loja.{D}/totem", true},
    {"totem no fim", "balanca", {"totem"}, "{S}/app?modo=balanca", true},
    {"rotulo com ponto recusado", "", {"totem", "a.evil"}, "{S}/app", false},
    // url.
    {"url aceita mantem maiusculas", "", {"--URL", "HTTPS://LOJA.{D}/Caminho?X=1"},
     "HTTPS://LOJA.{D}/Caminho?X=1", false},
    {"url aceita mantem espacos", "totem", {"url", "  {S}/x  "}, "  {S}/x  ", true},
    {"url http recusada", "", {"url", "http://{D}/x"}, "{S}/app", false},
    {"url recusada volta a ser chave", "", {"url", "kiosk"}, "{S}/app", true},
    {"url no fim", "", {"url"}, "{S}/app", false},
    {"url e depois painel", "", {"url", "https://a.{D}/", "painel"}, "{S}/painel", false},
    {"painel e depois url", "", {"painel", "url", "https://a.{D}/"}, "https://a.{D}/", false},
    {"url nao muda o quiosque", "totem", {"url", "https://a.{D}/"}, "https://a.{D}/", true},
    {"url de fora nao muda nada", "totem", {"painel", "url", "https://evil.test/"}, "{S}/painel", true},
};

void PrintTo(const CasoOpcoes& caso, std::ostream* os) { *os << caso.nome; }

class OpcoesTeste : public testing::TestWithParam<CasoOpcoes> {};

TEST_P(OpcoesTeste, LeEnderecoEModo) {
  const CasoOpcoes& caso = GetParam();
  std::vector<std::string> argumentos;
  for (const std::string& a : caso.argumentos) argumentos.push_back(expandir(a));
  const Abertura abertura = lerOpcoes(caso.modo, argumentos);
  EXPECT_EQ(abertura.endereco, expandir(caso.endereco));
  EXPECT_EQ(abertura.emQuiosque, caso.emQuiosque);
}

INSTANTIATE_TEST_SUITE_P(Tabela, OpcoesTeste, testing::ValuesIn(kCasos),
                         [](const testing::TestParamInfo<CasoOpcoes>& info) {
                           std::string nome = info.param.nome;
                           for (char& c : nome)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return nome;
                         });

TEST(Rotulo, CasaOPadraoPorInteiro) {
  const struct {
    std::string valor;
    bool casa;
  } casos[] = {
      {"ab", true},
      {"a", false},
      {"", false},
      {std::string(41, 'a'), true},
      {std::string(42, 'a'), false},
      {"-loja", false},
      {"loja-", true},
      {"a--b", true},
      {"9loja", true},
      {"Loja", false},
      {"lo ja", false},
      {"loja\n", false},
      {"loja.x", false},
      {"lojá", false},
      {"loja_1", false},
  };
  for (const auto& caso : casos) EXPECT_EQ(casaRotulo(caso.valor), caso.casa) << '"' << caso.valor << '"';
}

TEST(EnderecoAceito, SoEnderecosDoServico) {
  // A domain of its own, with an "i" that U+0130 could imitate.
  constexpr std::string_view dominio = "vestrano.digital";
  const struct {
    const char* endereco;
    bool aceito;
  } casos[] = {
      {"https://vestrano.digital/", true},
      {"https://vestrano.digital/app?x=1", true},
      {"https://loja.vestrano.digital/", true},
      {"https://a.b.c.vestrano.digital/x", true},
      {"https://loja.vestrano.digital", true},
      {"https://loja.vestrano.digital?x", true},
      {"https://loja.vestrano.digital#x", true},
      {"https://loja.vestrano.digital:8443/x", true},
      {"https://usuario:senha@loja.vestrano.digital/", true},
      {"https://evil.test@loja.vestrano.digital/", true},
      {"HTTPS://LOJA.VESTRANO.DIGITAL/", true},
      {" \t\u3000https://vestrano.digital/x\u2029", true},
      // Refused by the rules as written.
      {"http://vestrano.digital/", false},
      {"ftp://loja.vestrano.digital/", false},
      {"https://vestrano.digital", false},
      {"https://vestrano.digital?x", false},
      {"https://vestrano.digital:443/", false},
      {"https://u@vestrano.digital/", false},
      {"https://vestrano.digital.evil.test/", false},
      {"https://evilvestrano.digital/", false},
      {"https://evil.test/vestrano.digital/", false},
      {"https://evil.test/.vestrano.digital/", false},
      {"https://loja.vestrano.digital@evil.test/", false},
      {"https://vestrano.digital@evil.test/", false},
      {"https://evil.test?.vestrano.digital/", false},
      {"https://evil.test#.vestrano.digital/", false},
      {"//vestrano.digital/", false},
      {"https:// loja.vestrano.digital/", false},
      {"", false},
      // The host as a browser reads it: a backslash ends the authority, the last "@"
      // starts the host, and only ASCII letters, digits, "-" and "." pass.
      {"https://a.test\\.vestrano.digital/", false},
      {"https://loja.vestrano.digital\\x", true},
      {"https://a.test:1\\@loja.vestrano.digital/", false},
      {"https://loja.vestrano.digital:x/", false},
      {"https://x.vestrano.digital\t.evil.test/", false},
      {"https://x.vestrano.d\u0130gital/", false},  // lower-cases to the domain; a browser reads another host
      {"https://\u212A.vestrano.digital/", false},  // the Kelvin sign lower-cases to "k"
      {"https://loj\u00e1.vestrano.digital/", false},
      {"https://loja%2evestrano.digital/", false},
      {"https://[::1].vestrano.digital/", false},
  };
  for (const auto& caso : casos) EXPECT_EQ(enderecoAceito(caso.endereco, dominio), caso.aceito) << caso.endereco;
}

}  // namespace
