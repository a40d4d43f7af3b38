#include "navegador.h"

#include <string_view>
#include <utility>

#include "caminho.h"
#include "sistema.h"

std::string navegador() {
  const std::string programas = lerAmbiente("ProgramFiles");
  const std::string programas86 = lerAmbiente("ProgramFiles(x86)");
  const std::string local = lerAmbiente("LOCALAPPDATA");
  constexpr std::string_view edge = "Microsoft\\Edge\\Application\\msedge.exe";
  constexpr std::string_view chrome = "Google\\Chrome\\Application\\chrome.exe";

  // Edge anywhere before Chrome; the two try the program folders in opposite orders.
  const std::pair<const std::string&, std::string_view> candidatos[] = {
      {programas86, edge}, {programas, edge},   {local, edge},
      {programas, chrome}, {programas86, chrome}, {local, chrome},
  };
  for (const auto& [base, relativo] : candidatos) {
    if (base.empty()) continue;  // never a relative path in the current folder
    std::string caminho = juntarCaminho({base, relativo});
    if (tipoDe(caminho) == TipoCaminho::arquivo) return caminho;
  }
  return std::string();
}
