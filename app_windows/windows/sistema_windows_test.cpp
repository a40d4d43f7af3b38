// The real platform layer, on the Windows API (run under Wine on Linux).

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include "sistema.h"
#include "sistema_windows.h"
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

// The files of the folder that are not `exceto`: a temporary file left behind shows here.
std::vector<std::string> outrosArquivos(const std::string& pasta, const std::string& exceto) {
  std::vector<std::string> nomes;
  WIN32_FIND_DATAW achado;
  const HANDLE busca = FindFirstFileW(largo(pasta + "\\*").c_str(), &achado);
  if (busca == INVALID_HANDLE_VALUE) return nomes;
  do {
    const std::string nome = estreito(achado.cFileName, wcslen(achado.cFileName));
    if (nome != "." && nome != ".." && nome != exceto) nomes.push_back(nome);
  } while (FindNextFileW(busca, &achado));
  FindClose(busca);
  return nomes;
}

TEST_F(SistemaWindows, LerArquivo) {
  std::string conteudo = "antes";
  EXPECT_EQ(lerArquivo(pasta + "\\nada", conteudo, 100), "");  // absent: empty, no error
  EXPECT_EQ(conteudo, "");
  EXPECT_EQ(lerArquivo(pasta + "\\nada\\Preferences", conteudo, 100), "");
  const std::string arquivo = pasta + "\\Preferences";
  const std::string bytes("{\"a\":\"ção\"}\0\xff", 15);
  escreverArquivo(arquivo, bytes);
  EXPECT_EQ(lerArquivo(arquivo, conteudo, 15), "");
  EXPECT_EQ(conteudo, bytes);
  EXPECT_NE(lerArquivo(arquivo, conteudo, 14), "");  // larger than the bound: not read
  EXPECT_EQ(conteudo, "");
  EXPECT_NE(lerArquivo(pasta, conteudo, 100), "");  // a folder is no file
  // Held by a process that shares no reading: an error, never "absent".
  const HANDLE preso = CreateFileW(largo(arquivo).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(preso, INVALID_HANDLE_VALUE);
  EXPECT_NE(lerArquivo(arquivo, conteudo, 100), "");
  CloseHandle(preso);
}

TEST_F(SistemaWindows, GravarArquivoTrocaOArquivoInteiro) {
  const std::string arquivo = pasta + "\\Preferences";
  EXPECT_EQ(gravarArquivo(arquivo, "primeiro"), "");
  std::string conteudo;
  EXPECT_EQ(lerArquivo(arquivo, conteudo, 1 << 20), "");
  EXPECT_EQ(conteudo, "primeiro");
  const std::string grande(3 << 20, 'x');  // more than one write's worth
  EXPECT_EQ(gravarArquivo(arquivo, grande), "");
  EXPECT_EQ(lerArquivo(arquivo, conteudo, 4 << 20), "");
  EXPECT_EQ(conteudo, grande);
  EXPECT_EQ(gravarArquivo(arquivo, ""), "");
  EXPECT_EQ(lerArquivo(arquivo, conteudo, 1), "");
  EXPECT_EQ(conteudo, "");
  EXPECT_EQ(outrosArquivos(pasta, "Preferences"), std::vector<std::string>{});
  EXPECT_NE(gravarArquivo(pasta + "\\nada\\Preferences", "x"), "");  // no folder
}

TEST_F(SistemaWindows, GravarArquivoQueFalhaDeixaOAntigoInteiro) {
  const std::string arquivo = pasta + "\\Preferences";
  const auto intacto = [&](const char* caso) {
    std::string conteudo;
    EXPECT_EQ(lerArquivo(arquivo, conteudo, 100), "") << caso;
    EXPECT_EQ(conteudo, "antigo") << caso;
    EXPECT_EQ(outrosArquivos(pasta, "Preferences"), std::vector<std::string>{}) << caso;
  };
  escreverArquivo(arquivo, "antigo");
  // Held open by a process that shares no deleting (the old file cannot go).
  const HANDLE preso = CreateFileW(largo(arquivo).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(preso, INVALID_HANDLE_VALUE);
  EXPECT_NE(gravarArquivo(arquivo, "novo"), "");
  CloseHandle(preso);
  intacto("held");
  // (A read-only file is refused by Windows' MoveFileExW; Wine run as root,
  // as CI runs, replaces it: that case is the host tests'.)
}

TEST_F(SistemaWindows, GravarArquivoPorCimaDeUmTemporarioEsquecido) {
  // A power cut during a write leaves its temporary file; a later process
  // may get the same id. What it writes is its own text alone, however long
  // the leftover was, and nothing is left beside it.
  const std::string arquivo = pasta + "\\Preferences";
  const std::string esquecido = arquivo + "." + std::to_string(GetCurrentProcessId()) + ".novo";
  escreverArquivo(esquecido, std::string(1000, 'x'));
  EXPECT_EQ(gravarArquivo(arquivo, "{}"), "");
  std::string conteudo;
  EXPECT_EQ(lerArquivo(arquivo, conteudo, 1 << 20), "");
  EXPECT_EQ(conteudo, "{}");
  EXPECT_EQ(outrosArquivos(pasta, "Preferences"), std::vector<std::string>{});
}

TEST_F(SistemaWindows, ApagarArquivo) {
  const std::string arquivo = pasta + "\\Web Data";
  escreverArquivo(arquivo, "x");
  EXPECT_EQ(apagarArquivo(arquivo), "");
  EXPECT_EQ(tipoDe(arquivo), TipoCaminho::ausente);
  EXPECT_EQ(apagarArquivo(arquivo), "");  // absent: no error
  EXPECT_EQ(apagarArquivo(pasta + "\\nada\\Web Data"), "");
  escreverArquivo(arquivo, "x");
  const HANDLE preso = CreateFileW(largo(arquivo).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   0, nullptr);
  ASSERT_NE(preso, INVALID_HANDLE_VALUE);
  EXPECT_NE(apagarArquivo(arquivo), "");  // in use: an error, and it stays
  CloseHandle(preso);
  EXPECT_EQ(tipoDe(arquivo), TipoCaminho::arquivo);
}

TEST_F(SistemaWindows, ArquivoPreso) {
  const std::string trava = pasta + "\\lockfile";
  EXPECT_FALSE(arquivoPreso(trava));  // absent
  // As Chromium takes its profile's lock: write access, shared for reading only, gone on close.
  const HANDLE chromium = CreateFileW(largo(trava).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(chromium, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(arquivoPreso(trava));
  EXPECT_EQ(tipoDe(trava), TipoCaminho::arquivo);  // and asking left it as it was
  CloseHandle(chromium);
  EXPECT_FALSE(arquivoPreso(trava));
  // Left behind by nobody, or open by someone who shares writing: not held.
  escreverArquivo(trava, "");
  EXPECT_FALSE(arquivoPreso(trava));
  const HANDLE aberto = CreateFileW(largo(trava).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    0, nullptr);
  EXPECT_FALSE(arquivoPreso(trava));
  CloseHandle(aberto);
  // A folder of that name is no lock (it cannot be opened as a file at all).
  const std::string pastaTrava = pasta + "\\outro\\lockfile";
  ASSERT_EQ(criarPasta(pastaTrava), "");
  EXPECT_FALSE(arquivoPreso(pastaTrava));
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

// An inheritable pipe of ours: the child writes into the handle number it is
// given, which reaches the pipe only if the handle was inherited.
class Vazamento : public SistemaWindows {
 protected:
  void SetUp() override {
    SistemaWindows::SetUp();
    SECURITY_ATTRIBUTES herdavel = {sizeof herdavel, nullptr, TRUE};
    ASSERT_TRUE(CreatePipe(&leitura, &escrita, &herdavel, 0));
    const std::string numero = std::to_string(reinterpret_cast<uintptr_t>(escrita));
    SetEnvironmentVariableW(L"GRAVADOR_VAZAR", largo(numero).c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"GRAVADOR_VAZAR", nullptr);
    SetEnvironmentVariableW(L"GRAVADOR_ARQUIVO", nullptr);
    CloseHandle(leitura);
    CloseHandle(escrita);
  }
  // Starts the recorder with `iniciar` and tells whether it wrote into our pipe.
  template <typename Iniciar>
  bool vazou(const std::string& nome, Iniciar iniciar) {
    const std::string registro = pasta + "\\" + nome + ".bin";
    SetEnvironmentVariableW(L"GRAVADOR_ARQUIVO", largo(registro).c_str());
    iniciar();
    EXPECT_EQ(lerRegistro(registro).size(), 2u) << nome << ": the child did not start";
    DWORD disponiveis = 0;
    PeekNamedPipe(leitura, nullptr, 0, nullptr, &disponiveis, nullptr);
    return disponiveis > 0;
  }
  HANDLE leitura = nullptr, escrita = nullptr;
};

TEST_F(Vazamento, OFilhoNaoHerdaOutrosHandles) {
  // First, that a leak would be seen: a start that inherits every inheritable handle.
  ASSERT_TRUE(vazou("controle", [&] {
    STARTUPINFOW inicio = {};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION processo;
    std::wstring linha = largo("\"" + gravador() + "\" x");
    ASSERT_TRUE(CreateProcessW(nullptr, linha.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &inicio, &processo));
    CloseHandle(processo.hThread);
    CloseHandle(processo.hProcess);
  }));
  char lixo[5];
  DWORD lidos;
  ReadFile(leitura, lixo, 5, &lidos, nullptr);

  const struct {
    const char* nome;
    PassosInicio passos;
  } casos[] = {
      {"de-sempre", kPassosDoSistema},
      {"sem-dispositivo-nulo", {[] { return INVALID_HANDLE_VALUE; }, kPassosDoSistema.limitarHeranca}},
      {"sem-lista", {kPassosDoSistema.abrirNulo, [](LPPROC_THREAD_ATTRIBUTE_LIST, SIZE_T, HANDLE*) { return false; }}},
  };
  for (const auto& caso : casos) {
    const bool herdou =
        vazou(caso.nome, [&] { EXPECT_EQ(iniciarPrograma(gravador(), {"x"}, caso.passos), ""); });
    EXPECT_FALSE(herdou) << caso.nome << ": our pipe reached the child";
  }
}

// A loader that does not know LOAD_LIBRARY_SEARCH_SYSTEM32, as on Windows 7
// without its update, or one that fails otherwise; each call is recorded.
DWORD erroDoCarregador;
std::vector<std::pair<std::wstring, DWORD>> carregamentos;
HMODULE WINAPI carregadorAntigo(LPCWSTR nome, HANDLE arquivo, DWORD flags) {
  carregamentos.emplace_back(nome, flags);
  if (flags & LOAD_LIBRARY_SEARCH_SYSTEM32) {
    SetLastError(erroDoCarregador);
    return nullptr;
  }
  return LoadLibraryExW(nome, arquivo, flags);
}

TEST(CarregarDoSistema, SemABuscaNoSistemaUsaOCaminhoCompleto) {
  const std::wstring completo = largo(pastaSistema()) + L"\\user32.dll";
  erroDoCarregador = ERROR_INVALID_PARAMETER;
  carregamentos.clear();
  EXPECT_EQ(carregarDoSistema(L"user32.dll", carregadorAntigo), GetModuleHandleW(completo.c_str()));
  EXPECT_NE(GetModuleHandleW(completo.c_str()), nullptr);
  EXPECT_EQ(carregamentos, (std::vector<std::pair<std::wstring, DWORD>>{
                               {L"user32.dll", LOAD_LIBRARY_SEARCH_SYSTEM32},
                               {completo, LOAD_WITH_ALTERED_SEARCH_PATH}}));

  // Any other failure is final: no second try, and never a search.
  erroDoCarregador = ERROR_MOD_NOT_FOUND;
  carregamentos.clear();
  EXPECT_EQ(carregarDoSistema(L"user32.dll", carregadorAntigo), nullptr);
  EXPECT_EQ(carregamentos.size(), 1u);

  EXPECT_NE(carregarDoSistema(L"user32.dll"), nullptr);  // the real loader knows the flag
}

TEST_F(SistemaWindows, PastaSistema) {
  const std::string sistema = pastaSistema();
  ASSERT_NE(sistema, "");
  EXPECT_EQ(tipoDe(sistema), TipoCaminho::pasta);
  EXPECT_EQ(tipoDe(sistema + "\\kernel32.dll"), TipoCaminho::arquivo);
}

TEST_F(SistemaWindows, LinhaComandoDoProcesso) {
  // The child: this same test in a process of its own, which writes what it
  // read of its command line (UTF-8) where the parent said.
  const std::string eco = lerAmbiente("VESTRANO_ECO_LINHA");
  if (!eco.empty()) {
    ASSERT_EQ(gravarArquivo(eco, paraUtf8(linhaComando())), "");
    return;
  }
  // The parent: a line with what an ANSI code page or a reparse would lose
  // (quotes, doubled spaces, accents, a character beyond 16 bits), given
  // as it is to CreateProcessW, must come back whole.
  wchar_t proprio[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, proprio, MAX_PATH), 0u);
  const std::u16string linha = u"\"" + std::u16string(reinterpret_cast<const char16_t*>(proprio)) +
                               u"\"  --gtest_filter=SistemaWindows.LinhaComandoDoProcesso \"a  b\" p\u00E3o \U0001F600 \"\"x";
  const std::string arquivo = pastaTemporaria() + "\\linha.txt";
  SetEnvironmentVariableW(L"VESTRANO_ECO_LINHA", largo(arquivo).c_str());
  std::wstring mutavel(reinterpret_cast<const wchar_t*>(linha.c_str()));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  const BOOL criado = CreateProcessW(proprio, mutavel.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableW(L"VESTRANO_ECO_LINHA", nullptr);
  ASSERT_TRUE(criado) << GetLastError();
  WaitForSingleObject(pi.hProcess, 60000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::string lido;
  ASSERT_EQ(lerArquivo(arquivo, lido, 1 << 16), "");
  EXPECT_EQ(lido, paraUtf8(linha));
}

}  // namespace
