#include "vigia.h"
#include "vigia_teste.h"

#include <gtest/gtest.h>

namespace {

// A browser's end as the wait saw it.
FimDaEspera fim(bool janela, bool terminou, unsigned long status) {
  FimDaEspera f;
  f.acontecimento = Acontecimento::fimDoNavegador;
  f.mostrouJanela = janela;
  f.terminou = terminou;
  f.status = status;
  return f;
}

TEST(Vigia, PararPelasRegrasDasChaves) {
  const struct {
    std::vector<std::string> argumentos;
    bool parar;
  } casos[] = {
      {{"parar"}, true},
      {{"--PARAR"}, true},
      {{"totem", "loja-1", "/Parar"}, true},
      {{}, false},
      {{"totem", "loja-1"}, false},
      {{"pararx"}, false},
      {{"url", "https://a.vestrano.com.br/parar"}, false},
  };
  for (const auto& caso : casos) {
    std::string linha;
    for (const auto& a : caso.argumentos) linha += a + " ";
    EXPECT_EQ(pedeParar(caso.argumentos), caso.parar) << linha;
  }
}

TEST(Vigia, ReiniciadoPeloWindows) {
  const struct {
    std::vector<std::string> argumentos, semMarca;
    bool reiniciado;
  } casos[] = {
      {{"reiniciado", "totem", "loja-12"}, {"totem", "loja-12"}, true},
      {{"totem", "--Reiniciado"}, {"totem"}, true},
      {{"totem", "loja-12"}, {"totem", "loja-12"}, false},
      {{"url", "https://a.vestrano.com.br/reiniciado"}, {"url", "https://a.vestrano.com.br/reiniciado"}, false},
  };
  for (const auto& c : casos) {
    std::vector<std::string> semMarca;
    EXPECT_EQ(foiReiniciado(c.argumentos, semMarca), c.reiniciado) << c.argumentos.size();
    EXPECT_EQ(semMarca, c.semMarca);
  }
}

TEST(Vigia, RecuoNumaSequenciaDeFalhas) {
  // Failed short runs one after another: 2, 4, 8 ... up to 300 s.
  const int esperado[] = {2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
  int espera = 0;
  for (const int e : esperado) {
    espera = esperaAposExecucao(Queda::falhou, 5, true, espera);
    EXPECT_EQ(espera, e);
  }
}

TEST(Vigia, UmaPessoaFechaQuantasVezesQuiser) {
  // Closed a second after each reopening: back at once every time, and the
  // back-off of earlier failures is gone.
  int espera = 32;
  for (int vez = 0; vez < 20; ++vez) {
    espera = esperaAposExecucao(Queda::fechadoPorPessoa, 1, true, espera);
    EXPECT_EQ(espera, 0) << vez;
  }
  EXPECT_EQ(esperaAposExecucao(Queda::falhou, 1, true, espera), 2);
}

TEST(Vigia, UmaExecucaoLongaQueMostrouAJanelaZeraORecuo) {
  const struct {
    double duracao;
    bool janela;
    int anterior, esperado;
  } casos[] = {
      {60, true, 300, 0},   {3600, true, 16, 0}, {59.9, true, 0, 2}, {0, true, 0, 2},
      {59.9, true, 150, 300}, {1, true, 2, 4},   {-1, true, 0, 2},  // a clock that went back counts as short
      // No window ever: a failure however long it was given (a browser on
      // the profile that ignores every start would otherwise loop each minute).
      {61, false, 0, 2}, {61, false, 8, 16}, {3600, false, 300, 300},
  };
  for (const auto& c : casos)
    EXPECT_EQ(esperaAposExecucao(Queda::falhou, c.duracao, c.janela, c.anterior), c.esperado)
        << c.duracao << " " << c.janela << " " << c.anterior;
}

TEST(Vigia, NavegadorTravadoNoPerfilEEncerrado) {
  FimDaEspera parado = fim(false, false, kStatusDesconhecido);
  FimDaEspera parou = parado;
  parou.acontecimento = Acontecimento::parar;
  const struct {
    const char* nome;
    FimDaEspera fim;
    bool encerrar;
  } casos[] = {
      {"runs, no window within the bound", parado, true},
      {"ended before any window", fim(false, true, 1), false},
      {"showed its window, then closed it and stays", fim(true, false, kStatusDesconhecido), false},
      {"the wait ended by a stop", parou, false},
  };
  for (const auto& c : casos) EXPECT_EQ(encerrarAntesDeAbrir(c.fim), c.encerrar) << c.nome;
}

TEST(Vigia, OsAvisosDeQuedaTemCotaPorHoraEAsQuedasNao) {
  // A browser that falls every 61 s for three hours: twelve 2001 in any
  // hour, then one summary an hour with the hour's falls.
  CotaDeQuedas cota;
  std::vector<double> avisos, resumos;
  std::vector<int> contagens;
  for (int i = 0; i < 180; ++i) {
    const double agora = 1000 + 61.0 * i;
    const RegistroDaQueda r = registrarQueda(cota, agora);
    EXPECT_FALSE(r.aviso && r.resumo) << i;
    if (r.aviso) avisos.push_back(agora);
    if (r.resumo) {
      resumos.push_back(agora);
      contagens.push_back(r.quedasNaHora);
    }
  }
  // No hour holds more than twelve 2001.
  for (size_t i = 0; i + kAvisosPorHora < avisos.size(); ++i)
    EXPECT_GE(avisos[i + kAvisosPorHora] - avisos[i], 3600) << i;
  EXPECT_EQ(std::vector<double>(avisos.begin(), avisos.begin() + 12).back(), 1000 + 61.0 * 11);
  // The first summary at the thirteenth fall, with thirteen in that hour;
  // then at most one an hour.
  ASSERT_FALSE(resumos.empty());
  EXPECT_EQ(resumos[0], 1000 + 61.0 * 12);
  EXPECT_EQ(contagens[0], 13);
  for (size_t i = 1; i < resumos.size(); ++i) EXPECT_GE(resumos[i] - resumos[i - 1], 3600) << i;
  EXPECT_GE(resumos.size(), 2u);
  // A quiet hour, and the next fall is a 2001 again.
  const RegistroDaQueda depois = registrarQueda(cota, 1000 + 61.0 * 180 + 3601);
  EXPECT_TRUE(depois.aviso);
  EXPECT_EQ(depois.quedasNaHora, 1);
}

TEST(Vigia, PoucasQuedasSaoTodasAvisadas) {
  CotaDeQuedas cota;
  for (int i = 0; i < 12; ++i) {
    const RegistroDaQueda r = registrarQueda(cota, 10.0 * i);
    EXPECT_TRUE(r.aviso) << i;
    EXPECT_FALSE(r.resumo) << i;
  }
  const RegistroDaQueda decima3 = registrarQueda(cota, 130);
  EXPECT_FALSE(decima3.aviso);
  EXPECT_TRUE(decima3.resumo);
  EXPECT_FALSE(registrarQueda(cota, 140).resumo);  // not again within the hour
}

TEST(Vigia, OQueOInstaladorMudou) {
  const IdentidadeArquivo meu = arquivo(1000, 5, "1.0.0.0"), nenhum;
  const Pacote totem = pacote("totem", "totem loja-12");
  const struct {
    const char* nome;
    IdentidadeArquivo agora;
    Pacote visto, pacote;
    bool instalando;
    Mudanca mudanca;
  } casos[] = {
      {"nothing changed", meu, totem, totem, false, Mudanca::nenhuma},
      {"a new version", arquivo(1200, 9, "1.0.1.0"), totem, totem, false, Mudanca::passarAVez},
      {"the same version rebuilt", arquivo(1000, 9, "1.0.0.0"), totem, totem, false, Mudanca::passarAVez},
      {"a new file while installing", arquivo(1200, 9, "1.0.1.0"), totem, totem, true, Mudanca::nenhuma},
      {"gone while installing", nenhum, totem, pacote(nullptr, nullptr), true, Mudanca::nenhuma},
      {"gone, the package still there (midway)", nenhum, totem, totem, false, Mudanca::nenhuma},
      {"gone with the package: removed", nenhum, totem, pacote(nullptr, nullptr), false, Mudanca::removido},
      {"a new file of the other edition", arquivo(1100, 9, "1.0.0.0"), totem, pacote("balanca", nullptr), false,
       Mudanca::trocarEdicao},
      {"a new file, VIGIA=0", arquivo(1200, 9, "1.0.1.0"), totem, pacote("totem", "totem loja-12", false), false,
       Mudanca::semVigia},
      {"a new file with no package (run by hand)", arquivo(1200, 9, "1.0.1.0"), pacote(nullptr, nullptr),
       pacote(nullptr, nullptr), false, Mudanca::passarAVez},
      {"a repair with VIGIA=0", meu, totem, pacote("totem", "totem loja-12", false), false, Mudanca::semVigia},
      {"VIGIA=0 already when it started", meu, pacote("totem", "totem loja-12", false),
       pacote("totem", "totem loja-12", false), false, Mudanca::nenhuma},
      {"new arguments", meu, totem, pacote("totem", "totem loja-47"), false, Mudanca::novosArgumentos},
      {"arguments removed", meu, totem, pacote("totem", nullptr), false, Mudanca::novosArgumentos},
      {"arguments emptied", meu, totem, pacote("totem", ""), false, Mudanca::novosArgumentos},
      {"new arguments while installing", meu, totem, pacote("totem", "totem loja-47"), true, Mudanca::nenhuma},
      {"arguments of the other edition", meu, totem, pacote("balanca", "balanca"), false, Mudanca::nenhuma},
      {"only TELA changed", meu, totem, pacote("totem", "totem loja-12", true, false), false, Mudanca::nenhuma},
      // A version block that could not be read for a moment is no new file.
      {"its version unreadable", arquivo(1000, 5, ""), totem, totem, false, Mudanca::nenhuma},
      {"unreadable, and another size", arquivo(1200, 5, ""), totem, totem, false, Mudanca::passarAVez},
  };
  for (const auto& c : casos)
    EXPECT_EQ(mudancaInstalada(meu, c.agora, c.visto, c.pacote, c.instalando, "totem"), c.mudanca) << c.nome;
}

TEST(Vigia, UmaRemocaoEsperaSerConfirmada) {
  // Between a fleet's uninstall and its next install there is neither file
  // nor key for a while: only a removal that lasts ends the watchman.
  const struct {
    Mudanca mudanca;
    double desde, agora;
    bool agir;
  } casos[] = {
      {Mudanca::removido, 100, 100, false},
      {Mudanca::removido, 100, 100 + kConfirmacaoDeRemocao - 1, false},
      {Mudanca::removido, 100, 100 + kConfirmacaoDeRemocao, true},
      {Mudanca::passarAVez, 100, 100, true},
      {Mudanca::trocarEdicao, 100, 100, true},
      {Mudanca::semVigia, 100, 100, true},
  };
  for (const auto& c : casos) EXPECT_EQ(agirJa(c.mudanca, c.desde, c.agora), c.agir) << c.agora;
}

TEST(Vigia, OsArgumentosDoPacoteSaoDaPropriaEdicao) {
  EXPECT_TRUE(argumentosDoPacote(pacote("totem", "totem loja-12"), "totem"));
  // No value: the edition's own default page, never the old arguments.
  EXPECT_TRUE(argumentosDoPacote(pacote("totem", nullptr), "totem"));
  EXPECT_FALSE(argumentosDoPacote(pacote("balanca", "balanca"), "totem"));
  EXPECT_FALSE(argumentosDoPacote(pacote(nullptr, nullptr), "totem"));
}

TEST(Vigia, OMilharDoEventoDizOTipo) {
  const struct {
    unsigned id;
    TipoEvento tipo;
  } casos[] = {{kEventoInicio, TipoEvento::informacao}, {kEventoRenovado, TipoEvento::informacao},
               {kEventoSaiu, TipoEvento::aviso},       {kEventoPerfilNaoPublico, TipoEvento::aviso},
               {kEventoSemNavegador, TipoEvento::erro}, {kEventoQuedasNaHora, TipoEvento::erro}};
  for (const auto& c : casos) EXPECT_EQ(tipoDoEvento(c.id), c.tipo) << c.id;
}

TEST(Vigia, AHoraDeRenovarComoSeDigita) {
  const struct {
    const char* renovar;
    int minutos;  // -1: never
  } casos[] = {
      {"05:15", 5 * 60 + 15}, {"5:15", 5 * 60 + 15}, {" 05:15", 5 * 60 + 15}, {"05:15 ", 5 * 60 + 15},
      {"05:15\n", 5 * 60 + 15}, {"\t0:00\r\n", 0}, {"23:59", 23 * 60 + 59},
      {"nunca", -1}, {"NUNCA", -1}, {"Nunca", -1}, {" nunca ", -1}, {"", -1}, {"  ", -1},
      // What is no time stays the default.
      {"24:00", kRenovarPadrao}, {"05:60", kRenovarPadrao}, {"5:5", kRenovarPadrao}, {"005:15", kRenovarPadrao},
      {"05:15:00", kRenovarPadrao}, {"0515", kRenovarPadrao}, {"3h30", kRenovarPadrao}, {"nunca!", kRenovarPadrao},
      {":15", kRenovarPadrao}, {"05 :15", kRenovarPadrao}, {"-1:30", kRenovarPadrao},
  };
  for (const auto& c : casos) {
    Pacote p;
    p.instalado = true;
    p.temRenovar = true;
    p.renovar = c.renovar;
    EXPECT_EQ(horaDeRenovar(p), c.minutos) << '"' << c.renovar << '"';
  }
}

TEST(Vigia, OsMinutosSemClienteComoSeDigita) {
  const struct {
    const char* ocioso;  // null: no value
    int minutos;         // 0: never
  } casos[] = {
      {nullptr, kOciosoPadrao}, {"5", 5}, {"1", 1}, {" 12 ", 12}, {"30\r\n", 30}, {"1440", 1440}, {"0", 0},
      {"00", 0}, {"nunca", 0}, {"NUNCA", 0}, {" Nunca ", 0},
      // What is no whole number of minutes stays the default.
      {"", kOciosoPadrao}, {"-1", kOciosoPadrao}, {"2.5", kOciosoPadrao}, {"5 min", kOciosoPadrao},
      {"1441", kOciosoPadrao}, {"99999999999999999999", kOciosoPadrao}, {"cinco", kOciosoPadrao},
  };
  for (const auto& c : casos) {
    Pacote p;
    p.instalado = true;
    p.temOcioso = c.ocioso != nullptr;
    p.ocioso = c.ocioso ? c.ocioso : "";
    EXPECT_EQ(minutosSemCliente(p), c.minutos) << (c.ocioso ? c.ocioso : "(none)");
  }
  EXPECT_EQ(minutosSemCliente(Pacote{}), kOciosoPadrao);
}

TEST(Vigia, OMomentoQuietoEDoisMinutosSemNinguem) {
  const struct {
    double agora, entrada;
    bool quieto;
  } casos[] = {
      // The two minutes that the manual promises a person at the PC.
      {1000, 880, true},
      {1000, 881, false},
      {1000, 999, false},  // someone touched it a moment ago
      {1000, 0, true},
  };
  for (const auto& c : casos) EXPECT_EQ(momentoQuieto(c.agora, c.entrada), c.quieto) << c.entrada;
}

TEST(Vigia, ATelaFicaLigadaSoComOQuiosqueNoAr) {
  const struct {
    bool noAr;
    Pacote pacote;
    bool ligada;
  } casos[] = {
      {true, pacote("totem", nullptr), true},
      {true, pacote(nullptr, nullptr), true},  // no package: the default
      {true, pacote("totem", nullptr, true, false), false},  // TELA=0
      {false, pacote("totem", nullptr), false},
      {false, pacote(nullptr, nullptr), false},
  };
  for (const auto& c : casos) EXPECT_EQ(telaLigada(c.noAr, c.pacote), c.ligada) << c.noAr << c.pacote.tela;
}

TEST(Vigia, FechadoPorPessoaOuFalha) {
  const struct {
    const char* nome;
    FimDaEspera fim;
    bool entrada;
    Queda queda;
  } casos[] = {
      {"ended cleanly after its window, someone at the PC", fim(true, true, 0), true, Queda::fechadoPorPessoa},
      {"its window closed, the browser stays", fim(true, false, kStatusDesconhecido), true, Queda::fechadoPorPessoa},
      {"ended cleanly, nobody touched the PC", fim(true, true, 0), false, Queda::falhou},
      {"window gone by itself, nobody touched the PC", fim(true, false, kStatusDesconhecido), false, Queda::falhou},
      {"crashed while in use", fim(true, true, 0xC0000005), true, Queda::falhou},
      {"killed (status 1)", fim(true, true, 1), true, Queda::falhou},
      {"status unreadable", fim(true, true, kStatusDesconhecido), true, Queda::falhou},
      {"never showed a window", fim(false, true, 0), true, Queda::falhou},
      {"never showed a window and stays", fim(false, false, kStatusDesconhecido), true, Queda::falhou},
  };
  for (const auto& c : casos) EXPECT_EQ(comoAcabou(c.fim, c.entrada), c.queda) << c.nome;
}

TEST(Vigia, EventoDeCadaSaida) {
  const struct {
    FimDaEspera fim;
    unsigned long processo;
    double duracao;
    int espera;
    std::vector<std::string> textos;
  } casos[] = {
      {fim(true, true, 1), 7,  4.94, 2, {"o navegador terminou com o status 1", "4.9", "em 2 s"}},
      {fim(true, true, 0xC0000005), 7,  3600, 0,
       {"o navegador terminou com o status 0xC0000005", "3600.0", "agora"}},
      {fim(true, true, kStatusDesconhecido), 7,  1, 4,
       {"o navegador terminou com o status desconhecido", "1.0", "em 4 s"}},
      {fim(true, false, kStatusDesconhecido), 7,  9, 2,
       {"a janela fechou e o navegador continuou aberto", "9.0", "em 2 s"}},
      {fim(false, false, kStatusDesconhecido), 7,  60, 8, {"a janela não apareceu", "60.0", "em 8 s"}},
      {fim(false, true, kStatusDesconhecido), 0,  0, 16, {"o navegador não apareceu", "0.0", "em 16 s"}},
  };
  for (const auto& c : casos) {
    const Evento e = eventoDeSaida(c.fim, c.processo, c.duracao, c.espera);
    EXPECT_EQ(e.id, 2001u);
    EXPECT_EQ(e.tipo, TipoEvento::aviso);
    EXPECT_EQ(e.textos, c.textos) << c.textos[0];
  }
}

TEST(Vigia, OutrosEventos) {
  const struct {
    Evento evento;
    unsigned id;
    TipoEvento tipo;
    std::vector<std::string> textos;
  } casos[] = {
      {eventoDeInicio("totem", {"totem", "loja-12"}, "1.0.0.0", "LOJA\\caixa"), 1000, TipoEvento::informacao,
       {"totem", "totem loja-12", "1.0.0.0", "LOJA\\caixa"}},
      {eventoDeAbertura("C:\\Edge\\msedge.exe", 5012, "https://a.vestrano.com.br/totem", 1.84), 1001,
       TipoEvento::informacao, {"C:\\Edge\\msedge.exe", "5012", "https://a.vestrano.com.br/totem", "1.8"}},
      {eventoDeParada("balanca"), 1002, TipoEvento::informacao, {"balanca"}},
      {eventoSemNavegador("totem", "https://vestrano.com.br/painel", 4), 3001, TipoEvento::erro,
       {"totem", "https://vestrano.com.br/painel", "4"}},
      {eventoDeFalhaAoAbrir("C:\\x\\msedge.exe", "Acesso negado.", 2), 3002, TipoEvento::erro,
       {"C:\\x\\msedge.exe", "Acesso negado.", "2"}},
      {eventoDeFalhas(9, 300), 3003, TipoEvento::erro, {"9", "300"}},
      // A person's close is information with an id of its own: fleets
      // filter on ids and levels, never on a text.
      {eventoDeFechamento(2.54), 1003, TipoEvento::informacao, {"2.5"}},
      {eventoDeVolta(Escondida::minimizada, 5012), 1004, TipoEvento::informacao, {"minimizada", "5012"}},
      {eventoDeVolta(Escondida::oculta, 5012), 1004, TipoEvento::informacao, {"oculta", "5012"}},
      {eventoDeNovaVersao("1.0.0.0", "1.0.1.0", "C:\\P\\Vestrano-Vigia.exe"), 1005, TipoEvento::informacao,
       {"1.0.0.0", "1.0.1.0", "C:\\P\\Vestrano-Vigia.exe"}},
      {eventoDeOutraEdicao("totem", "balanca", "1.0.0.0", "1.0.1.0"), 1006, TipoEvento::informacao,
       {"totem", "balanca", "1.0.0.0", "1.0.1.0"}},
      {eventoSemVigia("1.0.0.0"), 1007, TipoEvento::informacao, {"1.0.0.0"}},
      {eventoDeRemocao("1.0.0.0", "C:\\P\\Vestrano-Vigia.exe"), 1008, TipoEvento::informacao,
       {"1.0.0.0", "C:\\P\\Vestrano-Vigia.exe"}},
      {eventoDeNovosArgumentos("totem loja-47"), 1009, TipoEvento::informacao, {"totem loja-47"}},
      {eventoDeQuedasNaHora(58), 3004, TipoEvento::erro, {"58"}},
      {eventoSemRenderizadores("C:\\Edge\\msedge.exe", 5012), 2006, TipoEvento::aviso, {"C:\\Edge\\msedge.exe", "5012"}},
      {eventoDeTecladoReposto("C:\\Edge\\msedge.exe", 5012), 2007, TipoEvento::aviso, {"C:\\Edge\\msedge.exe", "5012"}},
      {eventoDeOutraJanela("Nova guia – Microsoft Edge", "C:\\Edge\\msedge.exe", 5012), 1011, TipoEvento::informacao,
       {"Nova guia – Microsoft Edge", "C:\\Edge\\msedge.exe", "5012"}},
      {eventoDeOutraJanela("", "C:\\Edge\\msedge.exe", 5012), 1011, TipoEvento::informacao,
       {"(sem título)", "C:\\Edge\\msedge.exe", "5012"}},
      {eventoDeJanelaQueFica("Nova guia", 5012, 2), 2008, TipoEvento::aviso, {"Nova guia", "5012", "em 2 s"}},
      {eventoDeJanelaQueFica("Nova guia", 5012, 0), 2008, TipoEvento::aviso, {"Nova guia", "5012", "agora"}},
      {eventoDePerfilNaoPublico("C:\\U\\navegador-totem", "C:\\U\\navegador-totem\\Default\\Preferences: Acesso negado."),
       2003, TipoEvento::aviso, {"C:\\U\\navegador-totem", "C:\\U\\navegador-totem\\Default\\Preferences: Acesso negado."}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(c.evento.id, c.id);
    EXPECT_EQ(c.evento.tipo, c.tipo) << c.id;
    EXPECT_EQ(c.evento.textos, c.textos) << c.id;
  }
}

TEST(Vigia, EntradaDePessoaSoPoucoAntesDoFim) {
  // The run began at 100 and the kiosk went away at 500.
  const struct {
    const char* nome;
    double entrada;
    bool pessoa;
  } casos[] = {
      {"a key a moment before (Alt+F4)", 499.5, true},
      {"the bound itself", 500 - kEntradaAntesDoFim, true},
      {"a customer's touch a minute before, then a clean end by itself", 440, false},
      {"no input since the start", 90, false},
      {"input after it went away (the next customer)", 501, false},
  };
  for (const auto& c : casos) EXPECT_EQ(entradaDePessoa(100, 500, c.entrada), c.pessoa) << c.nome;
}

TEST(Vigia, APassagemSoAcabaQuandoOSucessorAssumiuOuFalhou) {
  const struct {
    const char* nome;
    bool rodando;
    unsigned long status;
    double desde, comNomesHa;
    Passagem passagem;
  } casos[] = {
      {"starting", true, 0, 0.5, -1, Passagem::aguardar},
      {"slow to start under load: waited for while it runs", true, 0, 15, -1, Passagem::aguardar},
      {"never took the names while it ran", true, 0, kPassagemMaxima, -1, Passagem::falhou},
      {"just took the names", true, 0, 2, 0.2, Passagem::aguardar},
      {"holds them firmly", true, 0, 5, kFirmeza, Passagem::assumiu},
      {"holds them after a slow start", true, 0, kPassagemMaxima + 5, kFirmeza, Passagem::assumiu},
      {"died right after taking them", false, 0xC0000005, 1, 0.5, Passagem::falhou},
      {"could not start at all", false, 1, 0.1, -1, Passagem::falhou},
      {"ended with 0 having done its job (VIGIA=0)", false, 0, 0.3, -1, Passagem::assumiu},
      {"ended with 0 after holding the names", false, 0, 2, 1, Passagem::assumiu},
  };
  for (const auto& c : casos)
    EXPECT_EQ(comoVaiAPassagem(c.rodando, c.status, c.desde, c.comNomesHa), c.passagem) << c.nome;
}

TEST(Vigia, UmaMudancaSoSeConfirmaNoMesmoArquivo) {
  const IdentidadeArquivo novo = {true, 400000, 777, "1.0.1.0"};
  const struct {
    const char* nome;
    IdentidadeArquivo segunda;
    bool mesma;
  } casos[] = {
      {"the same file", novo, true},
      {"still being written: larger", {true, 420000, 778, "1.0.1.0"}, false},
      {"written again, same size", {true, 400000, 779, "1.0.1.0"}, false},
      {"its version block not there yet", {true, 400000, 777, ""}, false},
      {"gone", {}, false},
  };
  for (const auto& c : casos) EXPECT_EQ(mesmaLeitura(novo, c.segunda), c.mesma) << c.nome;
  EXPECT_TRUE(mesmaLeitura({}, {}));
}

TEST(Vigia, UmPacoteIlegivelFicaComoVisto) {
  Pacote visto;
  visto.instalado = true;
  visto.edicao = "totem";
  visto.tela = false;
  Pacote ilegivel;  // access denied: every value read as absent
  ilegivel.legivel = false;
  const Pacote p = pacoteVisto(ilegivel, visto);
  EXPECT_TRUE(p.instalado);
  EXPECT_FALSE(p.tela);
  Pacote removido;  // read, and not there
  EXPECT_FALSE(pacoteVisto(removido, visto).instalado);
}

TEST(Vigia, UmaVoltaPorEscondida) {
  // What each look found, and whether it was recorded.
  const struct {
    Escondida agora;
    bool registrar;
  } olhadas[] = {
      {Escondida::nao, false},        {Escondida::minimizada, true}, {Escondida::nao, false},
      {Escondida::minimizada, true},  // minimised again after the restore: another hiding
      {Escondida::minimizada, true},  // and again, within a moment
      {Escondida::oculta, true},      {Escondida::oculta, false},    {Escondida::oculta, false},
      {Escondida::nao, false},        {Escondida::oculta, true},
  };
  Escondida anterior = Escondida::nao;
  int i = 0;
  for (const auto& o : olhadas) EXPECT_EQ(registrarVolta(o.agora, anterior), o.registrar) << "look " << i++;
}

TEST(Vigia, UmPerfilQueNaoFicaPublicoEDitoUmaVezEnquantoDura) {
  // The errors of successive starts; which of them are recorded.
  const std::string sequencia[] = {"", "Acesso negado.", "Acesso negado.", "Disco cheio.", "", "", "Acesso negado."};
  const bool registrados[] = {false, true, false, false, false, false, true};
  bool jaRegistrado = false;
  for (size_t i = 0; i < std::size(sequencia); ++i)
    EXPECT_EQ(registrarPerfilNaoPublico(sequencia[i], jaRegistrado), registrados[i]) << i;
}

TEST(Vigia, OLimiteDoRecuoEDitoUmaVezPorSequencia) {
  // A row of failures: the error is said when the wait first reaches 300 s,
  // not again while it stays there, and again after a good run.
  const Queda sequencia[] = {Queda::falhou, Queda::falhou, Queda::falhou, Queda::falhou, Queda::falhou,
                             Queda::falhou, Queda::falhou, Queda::falhou, Queda::falhou, Queda::falhou,
                             Queda::fechadoPorPessoa, Queda::falhou};
  int espera = 0;
  std::vector<int> ditos;
  for (size_t i = 0; i < sizeof sequencia / sizeof *sequencia; ++i) {
    const int anterior = espera;
    espera = esperaAposExecucao(sequencia[i], 5, true, espera);
    if (chegouAoLimite(anterior, espera)) ditos.push_back(static_cast<int>(i) + 1);
  }
  EXPECT_EQ(ditos, std::vector<int>{9});  // 2, 4 ... 256, then 300 at the ninth
}

}  // namespace
