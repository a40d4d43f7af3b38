// The watchman that takes over at a hand-over, kept in sight: how it ended
// says whether it did its job.

#include "sistema_vigia.h"
#include "sistema_vigia_windows.h"

std::string iniciarSeguido(std::string_view programa, const std::vector<std::string>& argumentos, Seguido& seguido) {
  HANDLE processo = nullptr;
  const std::string erro = iniciarPrograma(programa, argumentos, kPassosDoSistema, nullptr, &processo);
  seguido.alca = reinterpret_cast<std::uintptr_t>(processo);
  return erro;
}

SituacaoDoSeguido situacaoDe(const Seguido& seguido) {
  const HANDLE processo = reinterpret_cast<HANDLE>(seguido.alca);
  SituacaoDoSeguido s;
  if (!processo) return s;
  DWORD status = 0;
  s.rodando = WaitForSingleObject(processo, 0) == WAIT_TIMEOUT;
  if (!s.rodando) s.status = GetExitCodeProcess(processo, &status) ? status : kStatusDesconhecido;
  return s;
}

void largar(Seguido& seguido) {
  if (seguido.alca) CloseHandle(reinterpret_cast<HANDLE>(seguido.alca));
  seguido.alca = 0;
}
