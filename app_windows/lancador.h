#ifndef VESTRANO_LANCADOR_H_
#define VESTRANO_LANCADOR_H_

#include <string>
#include <string_view>
#include <vector>

#include "opcoes.h"
#include "sistema.h"

// The edition's own browser profile folder: "LOCALAPPDATA", "Vestrano" and
// "navegador" (or "navegador-" + modo) joined. Nothing is created.
std::string caminhoPerfil(std::string_view modo);

// caminhoPerfil, created with its parents when missing. A failure to create
// it is ignored: the path comes back all the same.
std::string pastaPerfil(std::string_view modo);

// The browser's seven arguments: the profile folder, four fixed switches, and
// either "--kiosk" and the address, or "--app=" + address and
// "--start-maximized". Nothing is quoted here.
std::vector<std::string> argumentosNavegador(std::string_view pasta, const Abertura& abertura);

// What one launch did.
enum class Desfecho { iniciado, semNavegador, falhou };
struct Lancamento {
  Desfecho desfecho;
  std::string endereco;   // the page
  std::string navegador;  // the browser's path; empty when none was found
  std::string erro;       // why its start failed
  std::string erroPerfil; // why the profile could not be made public (the browser starts all the same)
  Processo processo;      // the browser process started
};

// One launch without a word to anyone: reads the options, finds the
// browser, makes its profile public (perfil_publico.h) and starts it. Says what happened; with no browser or a failed
// start, nothing more is done (the watchman tries again, a kiosk can never
// end in another browser).
Lancamento tentarLancar(std::string_view modo, const std::vector<std::string>& argumentos);

// The launcher's launch: tentarLancar, then, with no browser, the notice and
// the address handed to the default web browser; a failed start is shown to
// the user. Says what happened.
Lancamento lancar(std::string_view modo, const std::vector<std::string>& argumentos);

#endif  // VESTRANO_LANCADOR_H_
