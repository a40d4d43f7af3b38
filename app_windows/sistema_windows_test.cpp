// The real platform layer, on the Windows API (run under Wine on Linux).

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include "sistema.h"
#include "teste_windows.h"

namespace {

class SistemaWindows : public testing::Test {
 protected:
  void SetUp() override { pasta = pastaTemporaria(); }
  std::string pasta;
};

TEST_F(SistemaWindows, LerAmbiente) {
  SetEnvironmentVariableW(L"VESTRANO_TESTE", L"balança \u20AC");
  EXPECT_EQ(lerAmbiente("VESTRANO_TESTE"), "balança €");
  EXPECT_EQ(lerAmbiente("vestrano_teste"), "balança €");  // names ignore case
  const std::wstring longo(5000, L'x');
  SetEnvironmentVariableW(L"VESTRANO_TESTE", longo.c_str());
  EXPECT_EQ(lerAmbiente("VESTRANO_TESTE"), std::string(5000, 'x'));
  SetEnvironmentVariableW(L"VESTRANO_TESTE", nullptr);
  EXPECT_EQ(lerAmbiente("VESTRANO_TESTE"), "");
  EXPECT_EQ(lerAmbiente(""), "");
}

TEST_F(SistemaWindows, TipoDeCaminho) {
  const std::string arquivo = pasta + "\\msedge.exe", subpasta = pasta + "\\Application";
  escreverArquivo(arquivo, "");
  ASSERT_TRUE(CreateDirectoryW(largo(subpasta).c_str(), nullptr));
  EXPECT_EQ(tipoDe(arquivo), TipoCaminho::arquivo);
  EXPECT_EQ(tipoDe(subpasta), TipoCaminho::pasta);
  EXPECT_EQ(tipoDe(pasta + "\\nada.exe"), TipoCaminho::ausente);
  EXPECT_EQ(tipoDe(pasta + "\\nada\\msedge.exe"), TipoCaminho::ausente);
  EXPECT_EQ(tipoDe(arquivo + "\\x"), TipoCaminho::ausente);
  EXPECT_EQ(tipoDe(""), TipoCaminho::ausente);
}

TEST_F(SistemaWindows, CriarPasta) {
  const std::string funda = pasta + "\\Ana Maria\\AppData\\Local\\Vestrano\\navegador-totem";
  EXPECT_EQ(criarPasta(funda), "");
  EXPECT_EQ(tipoDe(funda), TipoCaminho::pasta);
  EXPECT_EQ(criarPasta(funda), "");  // an existing folder is no error
  const std::string arquivo = pasta + "\\arquivo";
  escreverArquivo(arquivo, "x");
  EXPECT_NE(criarPasta(arquivo), "");  // a file in the way is
  EXPECT_NE(criarPasta(arquivo + "\\dentro"), "");
}

TEST_F(SistemaWindows, IniciarProgramaFalhaComOTextoDoSistema) {
  const std::string ausente = pasta + "\\nada.exe";
  const std::string erro = iniciarPrograma(ausente, {"x"});
  EXPECT_NE(erro, "");
  EXPECT_EQ(erro.find("%1"), std::string::npos) << erro;

  const std::string vazio = pasta + "\\vazio.exe";  // exists, cannot run
  escreverArquivo(vazio, "");
  const std::string invalido = iniciarPrograma(vazio, {});
  EXPECT_NE(invalido, "");
  EXPECT_EQ(invalido.find("%1"), std::string::npos) << invalido;
  EXPECT_EQ(invalido.back() == '\n' || invalido.back() == '\r', false);
}

TEST_F(SistemaWindows, IniciarProgramaNaoEspera) {
  const std::string registro = pasta + "\\registro.bin";
  SetEnvironmentVariableW(L"GRAVADOR_ARQUIVO", largo(registro).c_str());
  SetEnvironmentVariableW(L"GRAVADOR_ESPERAR", L"1");
  const std::vector<std::string> argumentos = {"--kiosk", "https://a b/\"c\\", ""};
  EXPECT_EQ(iniciarPrograma(gravador(), argumentos), "");
  SetEnvironmentVariableW(L"GRAVADOR_ESPERAR", nullptr);
  SetEnvironmentVariableW(L"GRAVADOR_ARQUIVO", nullptr);
  // The child is still waiting for "liberar", yet we are here.
  const std::vector<std::u16string> gravado = lerRegistro(registro);
  escreverArquivo(pasta + "\\liberar", "");
  ASSERT_EQ(gravado.size(), 4u);
  EXPECT_EQ(paraUtf8(gravado[1]), argumentos[0]);
  EXPECT_EQ(paraUtf8(gravado[2]), argumentos[1]);
  EXPECT_EQ(paraUtf8(gravado[3]), argumentos[2]);
}

TEST_F(SistemaWindows, PastaSistema) {
  const std::string sistema = pastaSistema();
  ASSERT_NE(sistema, "");
  EXPECT_EQ(tipoDe(sistema), TipoCaminho::pasta);
  EXPECT_EQ(tipoDe(sistema + "\\kernel32.dll"), TipoCaminho::arquivo);
}

TEST_F(SistemaWindows, LinhaComandoDoProcesso) {
  EXPECT_EQ(linhaComando(), std::u16string(reinterpret_cast<const char16_t*>(GetCommandLineW())));
}

}  // namespace
