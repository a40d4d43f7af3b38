#include "verificacao.h"

#include <gtest/gtest.h>

namespace {

constexpr char kVigia[] = "C:\\Program Files\\Vestrano\\Vestrano-Vigia.exe";

TEST(Verificacao, ProgramaDosAtalhosComoOVigiaFoiEscolhido) {
  EXPECT_EQ(programaDosAtalhos("0"), "Vestrano-Autoatendimento.exe");
  // Set, or left to the package's default.
  for (const char* vigia : {"1", "", "sim"}) EXPECT_EQ(programaDosAtalhos(vigia), "Vestrano-Vigia.exe") << vigia;
}

TEST(Verificacao, VersaoDoProgramaContraADoPacote) {
  const struct {
    const char *arquivo, *pacote;
    bool ok;
  } casos[] = {
      {"1.0.0.0", "1.0.0", true},
      {"1.0.65535.0", "1.0.65535", true},
      {"1.0.1.0", "1.0.0", false},
      {"1.0.0.1", "1.0.0", false},
      {"11.0.0.0", "1.0.0", false},
      {"", "1.0.0", false},  // missing, or no version block
  };
  for (const auto& caso : casos) {
    const Resultado r = conferirPrograma(kVigia, caso.arquivo, caso.pacote, "verificada");
    EXPECT_EQ(r.ok, caso.ok) << caso.arquivo << " / " << caso.pacote << ": " << r.texto;
    EXPECT_NE(r.texto.find(kVigia), std::string::npos) << r.texto;
  }
  // A failure says both versions.
  const Resultado r = conferirPrograma(kVigia, "1.0.1.0", "1.0.0", "sem assinatura");
  EXPECT_NE(r.texto.find("1.0.1.0"), std::string::npos) << r.texto;
  EXPECT_NE(r.texto.find("o pacote instalado é a versão 1.0.0"), std::string::npos) << r.texto;
  EXPECT_NE(r.texto.find("sem assinatura"), std::string::npos) << r.texto;
}

TEST(Verificacao, AtalhoContraOQueOPacoteRecebeu) {
  const struct {
    Atalho lido;
    const char* argumentos;
    bool ok;
    const char* motivo;
  } casos[] = {
      {{true, kVigia, "totem loja-12"}, "totem loja-12", true, ""},
      // The file system ignores case, and so does the check.
      {{true, "c:\\program files\\vestrano\\VESTRANO-VIGIA.EXE", ""}, "", true, ""},
      {{false, "", ""}, "", false, "ausente"},
      {{true, "C:\\Program Files\\Vestrano\\Vestrano-Autoatendimento.exe", ""}, "", false, "devia abrir"},
      {{true, kVigia, "totem loja-7"}, "totem loja-12", false, "argumentos deviam ser \"totem loja-12\""},
      {{true, kVigia, ""}, "totem loja-12", false, "argumentos deviam ser"},
  };
  for (const auto& caso : casos) {
    const Resultado r = conferirAtalho("atalho de Inicializar", "X.lnk", caso.lido, kVigia, caso.argumentos);
    EXPECT_EQ(r.ok, caso.ok) << r.texto;
    EXPECT_NE(r.texto.find(caso.motivo), std::string::npos) << r.texto;
    EXPECT_EQ(r.texto.rfind("atalho de Inicializar (X.lnk): ", 0), 0u) << r.texto;
  }
}

TEST(Verificacao, JanelaQueCobreATela) {
  const Retangulo tela = {0, 0, 1024, 768};
  const struct {
    Retangulo janela;
    bool cobre;
  } casos[] = {
      {{0, 0, 1024, 768}, true},
      {{-8, -8, 1032, 776}, true},  // a maximised window's borders lie outside
      {{0, 0, 1024, 728}, false},   // the work area only: the taskbar shows
      {{0, 0, 400, 300}, false},
      {{1, 0, 1024, 768}, false},
  };
  for (const auto& caso : casos)
    EXPECT_EQ(cobre(caso.janela, tela), caso.cobre)
        << caso.janela.esquerda << "," << caso.janela.topo << "-" << caso.janela.direita << "," << caso.janela.base;
}

TEST(Verificacao, ElevadaAvisaQueDeveRodarSemElevacao) {
  // Not elevated: no line, with or without --abrir.
  EXPECT_EQ(avisoDeElevacao(false, false), "");
  EXPECT_EQ(avisoDeElevacao(false, true), "");
  for (const bool abrir : {false, true}) {
    const std::string aviso = avisoDeElevacao(true, abrir);
    EXPECT_EQ(aviso.rfind("elevação: ", 0), 0u) << aviso;
    // What to do instead, in the reader's words.
    for (const char* parte : {"roda elevada", "como o usuário do totem", "sem elevação"})
      EXPECT_NE(aviso.find(parte), std::string::npos) << parte << ": " << aviso;
    // What --abrir leaves behind is said only when it was given.
    EXPECT_EQ(aviso.find("rodando elevado") != std::string::npos, abrir) << aviso;
  }
}

TEST(Verificacao, LinhaDoResultado) {
  const struct {
    int falhas, avisos;
    const char* linha;
  } casos[] = {
      {0, 0, "resultado: tudo certo\n"},
      {0, 1, "resultado: tudo certo, com 1 aviso\n"},
      {0, 2, "resultado: tudo certo, com 2 avisos\n"},
      {1, 0, "resultado: 1 falha\n"},
      {3, 0, "resultado: 3 falhas\n"},
      {1, 1, "resultado: 1 falha e 1 aviso\n"},
      {2, 3, "resultado: 2 falhas e 3 avisos\n"},
  };
  for (const auto& caso : casos) EXPECT_EQ(linhaDoResultado(caso.falhas, caso.avisos), caso.linha);
}

TEST(Verificacao, LinhasEDuracoes) {
  EXPECT_EQ(linhaDoRelatorio({true, "navegador: x"}), "ok     navegador: x\n");
  EXPECT_EQ(linhaDoRelatorio({false, "vigia: y"}), "FALHA  vigia: y\n");
  // The same width as the others: the texts line up.
  EXPECT_EQ(linhaDeAviso("elevação: z"), "AVISO  elevação: z\n");
  EXPECT_EQ(duracao(3.24), "3,2 s");
  EXPECT_EQ(duracao(60), "60,0 s");
  EXPECT_EQ(duracao(-1), "0,0 s");
}

}  // namespace
