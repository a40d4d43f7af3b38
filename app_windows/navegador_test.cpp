#include "navegador.h"

#include <gtest/gtest.h>

#include "sistema_falso.h"

namespace {

constexpr const char* kEdge = "Microsoft\\Edge\\Application\\msedge.exe";
constexpr const char* kChrome = "Google\\Chrome\\Application\\chrome.exe";

struct CasoNavegador {
  const char* nome;
  std::map<std::string, std::string> ambiente;
  std::map<std::string, TipoCaminho> caminhos;
  std::string esperado;
};

const std::map<std::string, std::string> kAmbiente = {
    {"ProgramFiles", "C:\\Program Files"},
    {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
    {"LOCALAPPDATA", "C:\\Users\\ana\\AppData\\Local"},
};

std::string em(const std::string& base, const char* relativo) { return base + "\\" + relativo; }

const std::string kPf = "C:\\Program Files", kPf86 = "C:\\Program Files (x86)", kLocal = "C:\\Users\\ana\\AppData\\Local";
constexpr TipoCaminho kArquivo = TipoCaminho::arquivo, kPasta = TipoCaminho::pasta;

const CasoNavegador kCasos[] = {
    {"nenhum", kAmbiente, {}, ""},
    {"edge x86 antes do edge 64", kAmbiente, {{em(kPf86, kEdge), kArquivo}, {em(kPf, kEdge), kArquivo}}, em(kPf86, kEdge)},
    {"edge por usuario antes do chrome", kAmbiente, {{em(kLocal, kEdge), kArquivo}, {em(kPf, kChrome), kArquivo}},
     em(kLocal, kEdge)},
    {"chrome 64 antes do chrome x86", kAmbiente, {{em(kPf86, kChrome), kArquivo}, {em(kPf, kChrome), kArquivo}},
     em(kPf, kChrome)},
    {"chrome por usuario por ultimo", kAmbiente, {{em(kLocal, kChrome), kArquivo}}, em(kLocal, kChrome)},
    {"pasta chamada msedge.exe e pulada", kAmbiente, {{em(kPf86, kEdge), kPasta}, {em(kPf, kChrome), kArquivo}},
     em(kPf, kChrome)},
    {"x86 ausente", {{"ProgramFiles", kPf}, {"LOCALAPPDATA", kLocal}},
     {{em(kPf86, kEdge), kArquivo}, {kEdge, kArquivo}, {em(kPf86, kChrome), kArquivo}, {em(kPf, kChrome), kArquivo}},
     em(kPf, kChrome)},
    {"nada definido nunca busca na pasta atual", {}, {{kEdge, kArquivo}, {kChrome, kArquivo}}, ""},
    {"caminho limpo", {{"ProgramFiles", "C:/Program Files/"}}, {{em(kPf, kChrome), kArquivo}}, em(kPf, kChrome)},
};

void PrintTo(const CasoNavegador& caso, std::ostream* os) { *os << caso.nome; }

class NavegadorTeste : public testing::TestWithParam<CasoNavegador> {};

TEST_P(NavegadorTeste, AchaOPrimeiroArquivoNaOrdem) {
  SistemaFalso& mundo = sistemaFalso();
  mundo = SistemaFalso{};
  mundo.ambiente = GetParam().ambiente;
  mundo.caminhos = GetParam().caminhos;
  EXPECT_EQ(navegador(), GetParam().esperado);
  EXPECT_TRUE(mundo.chamadas.empty()) << "discovery only looks";
}

INSTANTIATE_TEST_SUITE_P(Tabela, NavegadorTeste, testing::ValuesIn(kCasos),
                         [](const testing::TestParamInfo<CasoNavegador>& info) {
                           std::string nome = info.param.nome;
                           for (char& c : nome)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return nome;
                         });

}  // namespace
