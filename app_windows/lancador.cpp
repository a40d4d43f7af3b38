#include "lancador.h"

#include "caminho.h"
#include "navegador.h"
#include "perfil_publico.h"
#include "repasse.h"
#include "sistema.h"

namespace {

constexpr std::string_view kTitulo = "Vestrano";
constexpr std::string_view kFalhaAoAbrir = "Não deu para abrir o navegador: ";
constexpr std::string_view kSemNavegador =
    "Não achei o Microsoft Edge nem o Google Chrome neste computador.\n\n"
    "O Vestrano vai abrir no navegador padrão. Para usar a balança, instale o Google Chrome ou o Edge.";

// Hands the address to the system's default web browser. rundll32 comes from
// the system folder by its full path, never from a search that would find a
// planted copy beside the launcher or in the current folder. It reads its
// command line raw, not by the standard rules: the address goes in a form
// that needs no quoting.
void abrirNoPadrao(const std::string& endereco) {
  const std::string sistema = pastaSistema();
  if (sistema.empty()) return;
  iniciarPrograma(juntarCaminho({sistema, "rundll32.exe"}),
                  {"url.dll,FileProtocolHandler", enderecoRepassavel(endereco)});
}

}  // namespace

std::string caminhoPerfil(std::string_view modo) {
  const std::string nome = modo.empty() ? "navegador" : "navegador-" + std::string(modo);
  return juntarCaminho({lerAmbiente("LOCALAPPDATA"), "Vestrano", nome});
}

std::string pastaPerfil(std::string_view modo) {
  std::string pasta = caminhoPerfil(modo);
  criarPasta(pasta);  // on failure the browser is still started with this path
  return pasta;
}

std::vector<std::string> argumentosNavegador(std::string_view pasta, const Abertura& abertura) {
  std::vector<std::string> argumentos = {
      "--user-data-dir=" + std::string(pasta),
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-features=Translate",
      "--autoplay-policy=no-user-gesture-required",
  };
  if (abertura.emQuiosque) {
    argumentos.push_back("--kiosk");
    argumentos.push_back(abertura.endereco);
  } else {
    argumentos.push_back("--app=" + abertura.endereco);
    argumentos.push_back("--start-maximized");
  }
  return argumentos;
}

Lancamento tentarLancar(std::string_view modo, const std::vector<std::string>& argumentos) {
  const Abertura abertura = lerOpcoes(modo, argumentos);
  Lancamento feito = {Desfecho::iniciado, abertura.endereco, navegador(), "", "", {}};
  if (feito.navegador.empty()) {
    feito.desfecho = Desfecho::semNavegador;
    return feito;
  }
  const std::string pasta = pastaPerfil(modo);
  feito.erroPerfil = tornarPerfilPublico(pasta);
  feito.erro = iniciarPrograma(feito.navegador, argumentosNavegador(pasta, abertura), &feito.processo);
  if (!feito.erro.empty()) feito.desfecho = Desfecho::falhou;
  return feito;
}

Lancamento lancar(std::string_view modo, const std::vector<std::string>& argumentos) {
  const Lancamento feito = tentarLancar(modo, argumentos);
  if (feito.desfecho == Desfecho::semNavegador) {
    aviso(kTitulo, kSemNavegador);  // waits for the user; only then the default browser
    abrirNoPadrao(feito.endereco);
  } else if (feito.desfecho == Desfecho::falhou) {
    aviso(kTitulo, std::string(kFalhaAoAbrir) + feito.erro);
  }
  return feito;
}
