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

TEST(Verificacao, FonteDeEventosRegistradaParaOVigia) {
  const NumeroRegistro sete = {true, 7};
  const struct {
    bool chave;
    ValorRegistro arquivo;
    const char* expandido;
    NumeroRegistro tipos;
    bool ok;
    const char* parte;
  } casos[] = {
      {true, {true, kVigia}, kVigia, sete, true, "registrada, textos em C:\\Program Files\\Vestrano\\Vestrano-Vigia.exe"},
      // Written with a variable: both, the expanded first.
      {true, {true, "%ProgramFiles%\\Vestrano\\Vestrano-Vigia.exe"}, kVigia, sete, true,
       "textos em C:\\Program Files\\Vestrano\\Vestrano-Vigia.exe (%ProgramFiles%\\Vestrano\\Vestrano-Vigia.exe)"},
      // Case does not count; one of several files is enough.
      {true, {true, "x"}, "c:\\program files\\vestrano\\VESTRANO-VIGIA.EXE", sete, true, "registrada"},
      {true, {true, "x"}, "C:\\Windows\\x.dll; C:\\Program Files\\Vestrano\\Vestrano-Vigia.exe", sete, true,
       "registrada"},
      {false, {false, ""}, "", {false, 0}, false,
       "não registrada (sem a chave HKLM\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Vestrano "
       "Autoatendimento); o Visualizador de Eventos não mostra os textos do vigia"},
      {true, {false, ""}, "", sete, false, "registrada sem EventMessageFile"},
      {true, {true, ""}, "", sete, false, "registrada sem EventMessageFile"},
      {true, {true, "C:\\Program Files\\Vestrano\\Vestrano-Autoatendimento.exe"},
       "C:\\Program Files\\Vestrano\\Vestrano-Autoatendimento.exe", sete, false,
       "EventMessageFile indica C:\\Program Files\\Vestrano\\Vestrano-Autoatendimento.exe; devia indicar "
       "C:\\Program Files\\Vestrano\\Vestrano-Vigia.exe"},
      // The watchman's name in another folder is another file.
      {true, {true, "C:\\Vestrano-Vigia.exe"}, "C:\\Vestrano-Vigia.exe", sete, false, "devia indicar"},
      {true, {true, kVigia}, kVigia, {true, 4}, false, "mas TypesSupported é 4 (devia ser 7"},
      {true, {true, kVigia}, kVigia, {false, 0}, false, "mas TypesSupported está ausente"},
  };
  for (const auto& caso : casos) {
    const Resultado r = conferirFonteDeEventos(caso.chave, caso.arquivo, caso.expandido, caso.tipos, kVigia);
    EXPECT_EQ(r.ok, caso.ok) << r.texto;
    EXPECT_EQ(r.texto.rfind("fonte de eventos \"Vestrano Autoatendimento\": ", 0), 0u) << r.texto;
    EXPECT_NE(r.texto.find(caso.parte), std::string::npos) << caso.parte << "\n" << r.texto;
  }
}

constexpr long long kAgora = 1800000000;
constexpr long long kDia = 24 * 60 * 60;

EventoDoLog evento(unsigned long numero, unsigned long id, long long haQuanto, std::vector<std::string> textos = {}) {
  return {numero, id, id, kAgora - haQuanto, std::move(textos)};
}

TEST(Verificacao, ResumoDasUltimas24Horas) {
  const struct {
    const char* nome;
    std::vector<EventoDoLog> eventos;
    int total, abertos, saidas, erros;
    long ultimo;  // the last error's record number; -1: none
  } casos[] = {
      {"nothing", {}, 0, 0, 0, 0, -1},
      {"started and stopped only", {evento(2, 1002, 10), evento(1, 1000, 20)}, 2, 0, 0, 0, -1},
      {"one of each",
       {evento(5, 3003, 60), evento(4, 3002, 70), evento(3, 3001, 80), evento(2, 2001, 90), evento(1, 1001, 100)},
       5, 1, 1, 3, 5},
      // 24 hours ago is out; a second less is in.
      {"the edge", {evento(2, 1001, kDia), evento(1, 1001, kDia - 1)}, 1, 1, 0, 0, -1},
      {"an old error is not the last", {evento(9, 3002, kDia + 5), evento(8, 2001, 5)}, 1, 0, 1, 0, -1},
      // By record number, not by time or place in the list: a clock set
      // back gives the later record the earlier time.
      {"clock set back", {evento(3, 3001, 500), evento(4, 3002, 900)}, 2, 0, 0, 2, 4},
      {"in the future", {evento(1, 3001, -3600)}, 1, 0, 0, 1, 1},
      // Neighbours of the ids counted are not counted; a page's fall is a
      // fall, and any 3000 an error (a newer watchman's, read after a rollback).
      {"other ids", {evento(1, 1003, 1), evento(2, 2000, 1), evento(3, 2003, 1), evento(4, 1002, 1)}, 4, 0, 0, 0,
       -1},
      {"a page's fall", {evento(1, 2002, 1)}, 1, 0, 1, 0, -1},
      {"a later version's error", {evento(1, 3000, 1), evento(2, 3005, 1)}, 2, 0, 0, 2, 2},
      {"the hour's summary is an error", {evento(1, 3004, 1)}, 1, 0, 0, 1, 1},
  };
  for (const auto& caso : casos) {
    const ResumoDoVigia r = resumirUltimas24h(caso.eventos, kAgora);
    EXPECT_EQ(r.total, caso.total) << caso.nome;
    EXPECT_EQ(r.abertos, caso.abertos) << caso.nome;
    EXPECT_EQ(r.saidas, caso.saidas) << caso.nome;
    EXPECT_EQ(r.erros, caso.erros) << caso.nome;
    EXPECT_EQ(r.ultimoErro ? static_cast<long>(r.ultimoErro->numero) : -1L, caso.ultimo) << caso.nome;
  }
}

TEST(Verificacao, LinhaDoRegistroDoVigia) {
  const std::vector<EventoDoLog> eventos = {
      evento(7, 3002, 2 * 3600 + 5 * 60, {"C:\\Edge\\msedge.exe", "Acesso negado."}), evento(6, 2001, 3 * 3600),
      evento(5, 1001, 3 * 3600 + 1), evento(4, 1001, 4 * 3600), evento(3, 3001, 5 * 3600)};
  const auto linha = [](const LogDeEventos& log, std::string_view texto = "") {
    return linhaDoRegistroDoVigia(log, resumirUltimas24h(log.eventos, kAgora), kAgora, texto);
  };
  const struct {
    const char* nome;
    std::string linha, esperada;
  } casos[] = {
      {"read, with an error rendered",
       linha({EstadoDoLog::lido, "", eventos}, "O navegador não abriu.\r\n\r\nNavegador: C:\\Edge\\msedge.exe\r\n"
                                               "Erro: Acesso negado.\r\n"),
       "vigia nas últimas 24 h: quiosque aberto 2 vezes, saiu 1 vez, 2 erros; o último, há 2 h 05 min (evento "
       "3002): O navegador não abriu. Navegador: C:\\Edge\\msedge.exe; Erro: Acesso negado."},
      {"read, the error not rendered", linha({EstadoDoLog::lido, "", eventos}),
       "vigia nas últimas 24 h: quiosque aberto 2 vezes, saiu 1 vez, 2 erros; o último, há 2 h 05 min (evento "
       "3002): sem texto (o arquivo de mensagens da fonte não abriu ou não o tem); textos do evento: "
       "\"C:\\Edge\\msedge.exe\", \"Acesso negado.\""},
      {"read, no error", linha({EstadoDoLog::lido, "", {evento(1, 1001, 59)}}),
       "vigia nas últimas 24 h: quiosque aberto 1 vez, saiu 0 vezes, 0 erros"},
      {"an error a minute ago, no strings", linha({EstadoDoLog::lido, "", {evento(1, 3003, 61)}}),
       "vigia nas últimas 24 h: quiosque aberto 0 vezes, saiu 0 vezes, 1 erro; o último, há 1 min (evento 3003): "
       "sem texto (o arquivo de mensagens da fonte não abriu ou não o tem); textos do evento: nenhum"},
      {"read, only older events", linha({EstadoDoLog::lido, "", {evento(1, 3001, kDia + 1)}}),
       "vigia nas últimas 24 h: nenhum evento do vigia no log Application"},
      // Not read: no count, though a list came with it.
      {"empty log", linha({EstadoDoLog::vazio, "", eventos}),
       "vigia nas últimas 24 h: nada lido: o log Application está vazio, sem evento de programa algum (um Windows "
       "em uso sempre tem algum: este sistema não guarda o log, ou ele acabou de ser limpo)"},
      {"unreadable", linha({EstadoDoLog::ilegivel, "o log Application não abriu (erro 5)", eventos}),
       "vigia nas últimas 24 h: nada lido: o log Application não abriu (erro 5)"},
  };
  for (const auto& caso : casos) EXPECT_EQ(caso.linha, caso.esperada) << caso.nome;
}

TEST(Verificacao, TextoEmUmaLinha) {
  EXPECT_EQ(emUmaLinha(""), "");
  EXPECT_EQ(emUmaLinha("\r\n\r\n"), "");
  EXPECT_EQ(emUmaLinha("Um.\r\n\r\nA: 1\r\nB: 2\r\n"), "Um. A: 1; B: 2");
  EXPECT_EQ(emUmaLinha("Lista:\n  a\n  b  "), "Lista: a; b");
  EXPECT_EQ(emUmaLinha("só uma"), "só uma");
}

TEST(Verificacao, LinhasEDuracoes) {
  EXPECT_EQ(linhaDoRelatorio({true, "navegador: x"}), "ok     navegador: x\n");
  EXPECT_EQ(linhaDoRelatorio({false, "vigia: y"}), "FALHA  vigia: y\n");
  // The same width as the others: the texts line up.
  EXPECT_EQ(linhaDeAviso("elevação: z"), "AVISO  elevação: z\n");
  EXPECT_EQ(linhaDeInformacao("vigia: w"), "info   vigia: w\n");
  EXPECT_EQ(duracao(3.24), "3,2 s");
  EXPECT_EQ(duracao(60), "60,0 s");
  EXPECT_EQ(duracao(-1), "0,0 s");
}

}  // namespace
