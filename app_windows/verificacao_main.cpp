// The pilot-PC check's entry: reads what the package installed on this PC,
// asks the launcher's own discovery which browser it would start, and, with
// --abrir, opens the kiosk as the Startup shortcut does and watches it come
// back. A report line per check; status 0 only when every one holds.

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "lancador.h"
#include "linha_comando.h"
#include "navegador.h"
#include "opcoes.h"
#include "sistema.h"
#include "sistema_verificacao.h"
#include "sistema_vigia.h"
#include "texto.h"
#include "verificacao.h"

namespace {

// The package's UpgradeCode (instalador/vestrano.wxs): every edition and version.
constexpr char kUpgradeCode[] = "{2BE1AF8A-EDA2-4432-9A9D-2560331418E0}";
constexpr char kAtalho[] = "Vestrano Autoatendimento.lnk";
// What earlier packages put in the Start menu.
constexpr char kAtalhoParar[] = "Parar o Vestrano Autoatendimento.lnk";
constexpr char kRecursoAoEntrar[] = "AoEntrar";
// A cold Edge on a slow PC takes its time to show its window; the watchman
// waits up to 2 s before its first new start.
constexpr double kPrazo = 60;
// How long the kiosk is left up before it is closed.
constexpr double kAntesDeFechar = 3;

struct Relatorio {
  int falhas = 0, avisos = 0;
  void operator()(const Resultado& resultado) {
    if (!resultado.ok) ++falhas;
    escreverSaida(linhaDoRelatorio(resultado));
  }
  // Reported, not judged.
  void informacao(const std::string& texto) { escreverSaida(linhaDeInformacao(texto)); }
  void aviso(const std::string& texto) {
    if (texto.empty()) return;
    ++avisos;
    escreverSaida(linhaDeAviso(texto));
  }
  // The last line, and the status: 0 only when every check held (a warning
  // is about how the check was run, not about the PC).
  int fim() const {
    escreverSaida(linhaDoResultado(falhas, avisos));
    return falhas == 0 ? 0 : 1;
  }
};

// Polls `condicao` until it holds: the seconds it took, or -1 after `prazo`.
template <typename Condicao>
double aguardar(Condicao condicao, double prazo, unsigned intervalo = 100) {
  const double inicio = segundosAgora();
  for (;;) {
    if (condicao()) return segundosAgora() - inicio;
    if (segundosAgora() - inicio >= prazo) return -1;
    pausa(intervalo);
  }
}

// Starts what a shortcut (`nome`, as the report names it) starts and looks
// at the kiosk: found by its profile's message window (the process started
// may hand over to another and end, as Chrome does under an administrator's
// full token).
void abrirQuiosque(Relatorio& relatorio, const std::string& modo, const std::string& nome, const AtalhoLido& atalho,
                   bool comVigia, bool emQuiosque) {
  const std::string perfil = caminhoAbsoluto(pastaPerfil(modo));
  const std::string erro = iniciarComoAtalho(atalho.atalho.alvo, atalho.atalho.argumentos, atalho.pasta);
  if (!erro.empty()) return relatorio(conferirAbertura(nome, erro, -1, kPrazo, 0, "", perfil));
  unsigned long processo = 0;
  const double abriu = aguardar([&] { return (processo = navegadorDoPerfil(perfil)) && temJanelaVisivel(processo); },
                                kPrazo, 250);
  if (abriu < 0) return relatorio(conferirAbertura(nome, "", abriu, kPrazo, 0, "", perfil));
  const double visto = segundosAgora();
  relatorio(conferirAbertura(nome, "", abriu, kPrazo, processo, programaDoProcesso(processo), perfil));

  // A kiosk covers the whole screen; an app window, maximised, the work
  // area. A browser may show its window first and size it a moment later.
  JanelaNaTela janela;
  bool medida = false;
  const auto cobreAArea = [&] {
    medida = janelaDoProcesso(processo, janela);
    return medida && cobre(janela.janela, emQuiosque ? janela.tela : janela.trabalho);
  };
  // The last look decides: what it measured is what the report says.
  aguardar(cobreAArea, 10, 250);
  relatorio(conferirTela(medida, janela, emQuiosque));

  if (!comVigia) return relatorio(conferirVolta(Volta::semVigia, nome, 0, 0));
  if (!vigiaAtivo(modo)) return relatorio(conferirVolta(Volta::vigiaParado, nome, 0, 0));
  // Closed as a person would close it: after it has been up a moment. The
  // watchman looks for the browser it started four times a second; one that
  // ends before it is seen counts as a start that failed, retried only
  // after a minute.
  const double aberto = segundosAgora() - visto;
  if (aberto < kAntesDeFechar) pausa(static_cast<unsigned>((kAntesDeFechar - aberto) * 1000));
  const std::vector<std::uintptr_t> antigas = janelasVisiveis(processo);
  const double inicio = segundosAgora();
  fecharJanelas(antigas);
  if (aguardar([&] { return !algumaVisivel(antigas); }, 30, 50) < 0)
    return relatorio(conferirVolta(Volta::naoFechou, nome, 30, 0));
  // Back: a visible window, not one of those closed, of the browser on the profile.
  unsigned long novo = 0;
  const auto voltou = [&] {
    novo = navegadorDoPerfil(perfil);
    if (!novo) return false;
    for (const std::uintptr_t j : janelasVisiveis(novo))
      if (std::find(antigas.begin(), antigas.end(), j) == antigas.end()) return true;
    return false;
  };
  if (aguardar(voltou, kPrazo) < 0) return relatorio(conferirVolta(Volta::naoVoltou, nome, kPrazo, 0));
  relatorio(conferirVolta(Volta::voltou, nome, segundosAgora() - inicio, novo));
}

int verificar(bool abrir) {
  escreverSaida("Vestrano Autoatendimento: verificação deste computador\n");
  Relatorio relatorio;
  // First, since it qualifies every line after it.
  relatorio.aviso(avisoDeElevacao(processoElevado(), abrir));
  const std::vector<Produto> produtos = produtosInstalados(kUpgradeCode);
  const ValorRegistro edicao = lerRegistroDaMaquina(kChaveDoPacote, "Edicao");
  const std::string argumentos = lerRegistroDaMaquina(kChaveDoPacote, "Argumentos").texto;
  const std::string vigia = lerRegistroDaMaquina(kChaveDoPacote, "Vigia").texto;
  const Resultado pacote = conferirPacote(produtos, edicao, argumentos, vigia);
  relatorio(pacote);
  if (!pacote.ok) return relatorio.fim();
  const Produto& produto = produtos.front();
  const std::string& modo = edicao.texto;

  const std::string pasta = pastaDoSistema(Pasta::programas) + "\\Vestrano\\";
  for (const char* programa : {"Vestrano-Autoatendimento.exe", "Vestrano-Vigia.exe"}) {
    const std::string caminho = pasta + programa;
    relatorio(conferirPrograma(caminho, versaoDoArquivo(caminho), produto.versao, assinaturaDoArquivo(caminho)));
  }

  // The watchman's events are rendered by the Event Viewer (and by fleet
  // tools) from the file that the source names.
  const ValorRegistro mensagens = lerRegistroDaMaquina(kChaveDaFonte, "EventMessageFile");
  const std::string arquivosDeMensagens = mensagens.existe ? expandirAmbiente(mensagens.texto) : "";
  relatorio(conferirFonteDeEventos(chaveDaMaquinaExiste(kChaveDaFonte), mensagens, arquivosDeMensagens,
                                   lerNumeroDoRegistroDaMaquina(kChaveDaFonte, "TypesSupported"),
                                   pasta + "Vestrano-Vigia.exe"));

  // What only Windows closes on a public kiosk.
  for (const AjusteDoWindows& ajuste : kAjustesDoWindows)
    relatorio(conferirAjusteDoWindows(ajuste, lerNumeroDoRegistroDoUsuario(ajuste.chave, ajuste.valor),
                                      lerNumeroDoRegistroDaMaquina(ajuste.chave, ajuste.valor)));
  constexpr char kWinlogon[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
  relatorio(conferirEntradaAutomatica(lerRegistroDaMaquina(kWinlogon, "AutoAdminLogon"),
                                      lerRegistroDaMaquina(kWinlogon, "DefaultUserName"), usuarioAtual()));

  const std::string alvo = pasta + programaDosAtalhos(vigia);
  const std::string menu = pastaDoSistema(Pasta::menuIniciar) + "\\", inicializar = pastaDoSistema(Pasta::inicializar) + "\\";
  const AtalhoLido noMenu = lerAtalho(menu + kAtalho);
  relatorio(conferirAtalho("atalho do menu Iniciar", menu + kAtalho, noMenu.atalho, alvo, argumentos));
  // AO_ENTRAR=0 leaves the Startup shortcut's feature out; Windows
  // Installer keeps which features it installed.
  const bool semEntrada = recursoDeixadoDeFora(produto.codigo, kRecursoAoEntrar);
  const AtalhoLido entrada = lerAtalho(inicializar + kAtalho);
  relatorio(semEntrada ? conferirAtalhoDeixadoDeFora("atalho de Inicializar", inicializar + kAtalho, entrada.atalho,
                                                     "AO_ENTRAR=0")
                       : conferirAtalho("atalho de Inicializar", inicializar + kAtalho, entrada.atalho, alvo, argumentos));
  relatorio(conferirSemAtalhoParaParar(menu + kAtalhoParar, lerAtalho(menu + kAtalhoParar).atalho));
  const bool comVigia = vigia != "0";

  // What the launcher makes of those arguments, by its own reading: split
  // as its command line will be, behind a program's name.
  const Abertura abertura = lerOpcoes(modo, argumentosDaLinha(u"x " + paraUtf16(argumentos)));
  relatorio(descreverPagina(abertura.endereco, abertura.emQuiosque));

  const std::string caminho = navegador();
  relatorio(conferirNavegador(caminho, caminho.empty() ? "" : versaoDoArquivo(caminho)));

  if (abrir) {
    // Without the Startup shortcut by choice, the kiosk is opened from the
    // Start menu, as the store's staff then open it. Without a browser the
    // launcher would show its notice and wait for a click: nothing is opened.
    const std::string nome = semEntrada ? "atalho do menu Iniciar" : "atalho de Inicializar";
    const AtalhoLido& abre = semEntrada ? noMenu : entrada;
    const std::string falta = nadaAAbrir(nome, abre.atalho.existe, !caminho.empty());
    if (!falta.empty())
      relatorio({false, falta});
    else
      abrirQuiosque(relatorio, modo, nome, abre, comVigia, abertura.emQuiosque);
  }

  // Last: with --abrir, what the watchman just did is in it too.
  const LogDeEventos log = lerEventosDaFonte(kFonteDeEventos);
  const long long agora = static_cast<long long>(std::time(nullptr));
  const ResumoDoVigia resumo = resumirUltimas24h(log.eventos, agora);
  const std::string textoDoErro =
      resumo.ultimoErro ? textoDoEvento(arquivosDeMensagens, resumo.ultimoErro->idCompleto, resumo.ultimoErro->textos)
                        : "";
  relatorio.informacao(linhaDoRegistroDoVigia(log, resumo, agora, textoDoErro));
  return relatorio.fim();
}

}  // namespace

extern "C" int wmain(int, wchar_t**) {
  // It may be run from a downloads folder: no DLL from there.
  limitarBuscaDeDlls();
  bool abrir = false;
  for (const std::string& argumento : argumentosDaLinha(linhaComando())) {
    if (chaveDe(argumento) != "abrir") {
      escreverSaida("uso: Vestrano-Verificacao.exe [--abrir]\n"
                    "  sem opções: confere o pacote instalado, os atalhos e o navegador\n"
                    "  --abrir:    também abre o quiosque como ao entrar e, com o vigia, fecha-o e espera que volte\n");
      return 2;
    }
    abrir = true;
  }
  const int status = verificar(abrir);
  manterConsoleAberto("Pressione Enter para fechar.\n");
  return status;
}
