#ifndef VESTRANO_PC_DE_TESTE_H_
#define VESTRANO_PC_DE_TESTE_H_

// The PC that the host tests of a start begin from, on the stand-in
// platform: Edge installed, the user Ana Maria, and the totem edition's
// profile made public by an earlier start (the profile's own steps are
// perfil_publico_test's).

#include <string>

#include "perfil_publico.h"
#include "preferencias.h"
#include "sistema_falso.h"

inline const std::string kEdgeDoPc = "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";
inline const std::string kPerfilDoPc = "C:\\Users\\Ana Maria\\AppData\\Local\\Vestrano\\navegador-totem";

inline void prepararPcComEdge(SistemaFalso& pc) {
  pc = SistemaFalso{};
  pc.ambiente = {{"ProgramFiles(x86)", "C:\\Program Files (x86)"},
                 {"LOCALAPPDATA", "C:\\Users\\Ana Maria\\AppData\\Local"}};
  pc.caminhos[kEdgeDoPc] = TipoCaminho::arquivo;
  pc.caminhos[kPerfilDoPc + "\\Vestrano-publico"] = TipoCaminho::arquivo;
  pc.arquivos[kPerfilDoPc + "\\Default\\Preferences"] = mesclar("", valoresDe(ArquivoDoPerfil::preferencias)).texto;
  pc.arquivos[kPerfilDoPc + "\\Local State"] = mesclar("", valoresDe(ArquivoDoPerfil::estadoLocal)).texto;
}

#endif  // VESTRANO_PC_DE_TESTE_H_
