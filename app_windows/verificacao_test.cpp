#include "verificacao.h"

#include <gtest/gtest.h>

#include <vector>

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

// The report's lines that the entry gives from what it read or saw: each
// case's whole line, as the Wine suite and the pilot PC's reader see it.
struct Linha {
  const char* nome;
  Resultado resultado;
  bool ok;
  const char* texto;
};

void conferirLinhas(const std::vector<Linha>& casos) {
  for (const Linha& caso : casos) {
    EXPECT_EQ(caso.resultado.ok, caso.ok) << caso.nome;
    EXPECT_EQ(caso.resultado.texto, caso.texto) << caso.nome;
  }
}

TEST(Verificacao, NenhumAtalhoParaParar) {
  const Resultado nenhum = conferirSemAtalhoParaParar("P.lnk", {false, "", ""});
  EXPECT_TRUE(nenhum.ok);
  EXPECT_EQ(nenhum.texto, "atalho para parar (P.lnk): nenhum: o quiosque não se para pelo menu Iniciar");
  const Resultado ha = conferirSemAtalhoParaParar("P.lnk", {true, kVigia, "parar"});
  EXPECT_FALSE(ha.ok);
  EXPECT_EQ(ha.texto, std::string("atalho para parar (P.lnk): \"") + kVigia +
                          "\" parar; um cliente que chegue ao menu Iniciar para o quiosque por ele: apague-o");
}

TEST(Verificacao, AjustesDoWindowsDeUmQuiosquePublico) {
  const NumeroRegistro nada = {false, 0};
  for (const AjusteDoWindows& a : kAjustesDoWindows) {
    const NumeroRegistro certo = {true, a.esperado}, errado = {true, a.esperado ? 0ul : 1ul};
    const struct {
      NumeroRegistro usuario, maquina;
      bool ok;
      const char* como;
    } casos[] = {
        {certo, nada, true, "pela política do usuário"},
        {nada, certo, true, "pela política do computador"},
        {errado, certo, true, "pela política do computador"},
        {nada, nada, false, a.onde},
        {errado, nada, false, a.onde},
        {nada, errado, false, a.onde},
    };
    for (const auto& c : casos) {
      const Resultado r = conferirAjusteDoWindows(a, c.usuario, c.maquina);
      EXPECT_EQ(r.ok, c.ok) << r.texto;
      EXPECT_EQ(r.texto.rfind(std::string("Windows: ") + a.nome + " (" + a.valor + "): ", 0), 0u) << r.texto;
      EXPECT_NE(r.texto.find(c.como), std::string::npos) << r.texto;
    }
  }
  // The three of Ctrl+Alt+Del and the edge swipe, by the names that Windows reads.
  std::vector<std::string> valores;
  for (const AjusteDoWindows& a : kAjustesDoWindows) valores.push_back(a.valor);
  EXPECT_EQ(valores, (std::vector<std::string>{"DisableLockWorkstation", "NoLogoff", "DisableChangePassword",
                                               "AllowEdgeSwipe"}));
}

TEST(Verificacao, EntradaAutomaticaDoUsuarioDoQuiosque) {
  const ValorRegistro nenhum = {false, ""};
  const struct {
    ValorRegistro automatica, usuario;
    bool ok;
    const char* motivo;
  } casos[] = {
      {{true, "1"}, {true, "loja"}, true, "entra sozinho como LOJA12\\loja"},
      {{true, " 1 "}, {true, "LOJA"}, true, "entra sozinho"},
      {{true, "0"}, {true, "loja"}, false, "desligado"},
      {nenhum, nenhum, false, "desligado"},
      {{true, "1"}, {true, "admin"}, false, "para outro usuário (admin)"},
      {{true, "1"}, nenhum, false, "para outro usuário"},
  };
  for (const auto& c : casos) {
    const Resultado r = conferirEntradaAutomatica(c.automatica, c.usuario, "LOJA12\\loja");
    EXPECT_EQ(r.ok, c.ok) << r.texto;
    EXPECT_NE(r.texto.find(c.motivo), std::string::npos) << r.texto;
  }
  // A user that cannot be told is no match for an empty name.
  EXPECT_FALSE(conferirEntradaAutomatica({true, "1"}, {true, ""}, "").ok);
}

TEST(Verificacao, LinhaDoPacote) {
  const Produto totem = {"{A}", "Vestrano Autoatendimento (totem)", "1.0.0"};
  const Produto balanca = {"{B}", "Vestrano Autoatendimento (balanca)", "1.2.3"};
  const ValorRegistro edicao = {true, "totem"}, semEdicao = {false, ""};
  conferirLinhas({
      {"none", conferirPacote({}, edicao, "totem", ""), false, "pacote: nenhum Vestrano Autoatendimento instalado"},
      // The count comes before the edition: two packages, with or without one.
      {"two", conferirPacote({totem, balanca}, edicao, "totem", ""), false, "pacote: 2 pacotes instalados"},
      {"two, no edition", conferirPacote({totem, balanca}, semEdicao, "", ""), false, "pacote: 2 pacotes instalados"},
      {"no edition", conferirPacote({totem}, semEdicao, "", ""), false,
       "pacote: instalado, mas sem a edição em HKLM\\Software\\Vestrano\\Autoatendimento"},
      {"with the watchman by default", conferirPacote({totem}, edicao, "totem loja-12", ""), true,
       "pacote: Vestrano Autoatendimento (totem) 1.0.0, edição totem, argumentos \"totem loja-12\", vigia ligado"},
      {"VIGIA=1", conferirPacote({balanca}, {true, "balanca"}, "", "1"), true,
       "pacote: Vestrano Autoatendimento (balanca) 1.2.3, edição balanca, argumentos \"\", vigia ligado"},
      {"VIGIA=0", conferirPacote({totem}, edicao, "painel janela", "0"), true,
       "pacote: Vestrano Autoatendimento (totem) 1.0.0, edição totem, argumentos \"painel janela\", vigia desligado"},
  });
}

TEST(Verificacao, LinhasDaPaginaEDoNavegador) {
  constexpr char kEdge[] = "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";
  conferirLinhas({
      {"kiosk", descreverPagina("https://loja-12.vestrano.com.br/totem", true), true,
       "página: https://loja-12.vestrano.com.br/totem, em quiosque"},
      {"app window", descreverPagina("https://vestrano.com.br/painel", false), true,
       "página: https://vestrano.com.br/painel, em janela maximizada"},
      {"no browser", conferirNavegador("", ""), false,
       "navegador: nenhum Microsoft Edge ou Google Chrome onde o Vestrano os procura"},
      {"a browser", conferirNavegador(kEdge, "131.0.2903.86"), true,
       "navegador: C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe, versão 131.0.2903.86"},
      {"no version block", conferirNavegador(kEdge, ""), true,
       "navegador: C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe, versão desconhecida"},
  });
}

TEST(Verificacao, NadaAAbrirSemAtalhoOuSemNavegador) {
  const struct {
    bool atalho, navegador;
    const char* falta;
  } casos[] = {
      {true, true, ""},
      // The shortcut first: with neither, it is what the staff would miss.
      {false, false, "quiosque: sem atalho de Inicializar, nada a abrir"},
      {false, true, "quiosque: sem atalho de Inicializar, nada a abrir"},
      {true, false, "quiosque: sem navegador, nada a abrir"},
  };
  for (const auto& caso : casos)
    EXPECT_EQ(nadaAAbrir("atalho de Inicializar", caso.atalho, caso.navegador), caso.falta)
        << caso.atalho << caso.navegador;
}

TEST(Verificacao, LinhasDoQuiosqueAberto) {
  constexpr char kPerfil[] = "C:\\Users\\totem\\AppData\\Local\\Vestrano\\navegador-totem";
  constexpr char kEdge[] = "C:\\Edge\\msedge.exe";
  conferirLinhas({
      {"not started", conferirAbertura("atalho de Inicializar", "o arquivo não existe (erro 2)", 0, 60, 0, "", kPerfil),
       false, "quiosque: o atalho de Inicializar não abriu: o arquivo não existe (erro 2)"},
      // Negative: nothing within the bound, which the line gives.
      {"no window", conferirAbertura("atalho de Inicializar", "", -1, 60, 0, "", kPerfil), false,
       "quiosque: nenhum navegador mostrou uma janela no perfil "
       "C:\\Users\\totem\\AppData\\Local\\Vestrano\\navegador-totem em 60,0 s"},
      {"opened", conferirAbertura("atalho do menu Iniciar", "", 4.26, 60, 4012, kEdge, kPerfil), true,
       "quiosque: aberto em 4,3 s, processo 4012 (C:\\Edge\\msedge.exe), perfil "
       "C:\\Users\\totem\\AppData\\Local\\Vestrano\\navegador-totem"},
      {"opened at once", conferirAbertura("atalho de Inicializar", "", 0, 60, 7, kEdge, kPerfil), true,
       "quiosque: aberto em 0,0 s, processo 7 (C:\\Edge\\msedge.exe), perfil "
       "C:\\Users\\totem\\AppData\\Local\\Vestrano\\navegador-totem"},
  });
}

TEST(Verificacao, LinhaDaTela) {
  const Retangulo tela = {0, 0, 1024, 768}, trabalho = {0, 0, 1024, 728};
  const JanelaNaTela inteira = {tela, tela, trabalho}, maximizada = {{-8, -8, 1032, 736}, tela, trabalho},
                     pequena = {{10, 20, 410, 320}, tela, trabalho};
  conferirLinhas({
      {"gone before measured", conferirTela(false, inteira, true), false,
       "tela: a janela do quiosque sumiu antes de ser medida"},
      {"kiosk over the screen", conferirTela(true, inteira, true), true, "tela: a janela cobre a tela (1024x768)"},
      {"app window over the work area", conferirTela(true, maximizada, false), true,
       "tela: a janela cobre a área de trabalho (1024x728)"},
      // The work area is not enough for a kiosk: the taskbar shows.
      {"kiosk over the work area only", conferirTela(true, maximizada, true), false,
       "tela: a janela (1040x744 em -8,-8) não cobre a tela (1024x768)"},
      {"small kiosk", conferirTela(true, pequena, true), false,
       "tela: a janela (400x300 em 10,20) não cobre a tela (1024x768)"},
      {"small app window", conferirTela(true, pequena, false), false,
       "tela: a janela (400x300 em 10,20) não cobre a área de trabalho (1024x728)"},
  });
}

TEST(Verificacao, LinhaDoVigiaAoFecharOQuiosque) {
  constexpr char kNome[] = "atalho de Inicializar";
  conferirLinhas({
      {"without the watchman", conferirVolta(Volta::semVigia, kNome, 0, 0), true,
       "vigia: instalado sem vigia (VIGIA=0): quem fechar o quiosque o fecha"},
      {"watchman not running", conferirVolta(Volta::vigiaParado, kNome, 0, 0), false,
       "vigia: o atalho de Inicializar não deixou o vigia rodando"},
      {"window not closed", conferirVolta(Volta::naoFechou, kNome, 30, 0), false,
       "vigia: a janela do quiosque não fechou em 30 s (WM_CLOSE)"},
      {"not back", conferirVolta(Volta::naoVoltou, kNome, 60, 0), false,
       "vigia: o quiosque fechado não voltou em 60,0 s"},
      {"back", conferirVolta(Volta::voltou, kNome, 2.04, 5120), true,
       "vigia: o quiosque fechado voltou em 2,0 s, processo 5120"},
  });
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
