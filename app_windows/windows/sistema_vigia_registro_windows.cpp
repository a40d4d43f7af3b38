// The watchman's record: events in the Application log.

#include "sistema_vigia.h"
#include "sistema_vigia_windows.h"

void registrarEvento(const Evento& evento) {
  // Opened once: the source stays registered for the life of the process.
  static const HANDLE fonte = RegisterEventSourceW(nullptr, L"Vestrano Autoatendimento");
  if (!fonte) return;
  std::vector<std::wstring> largos;
  for (const std::string& t : evento.textos) largos.push_back(largo(t));
  std::vector<LPCWSTR> textos;
  for (const std::wstring& t : largos) textos.push_back(t.c_str());
  const WORD tipo = evento.tipo == TipoEvento::erro    ? EVENTLOG_ERROR_TYPE
                    : evento.tipo == TipoEvento::aviso ? EVENTLOG_WARNING_TYPE
                                                       : EVENTLOG_INFORMATION_TYPE;
  ReportEventW(fonte, tipo, 0, evento.id, nullptr, static_cast<WORD>(textos.size()), 0,
               textos.empty() ? nullptr : textos.data(), nullptr);
}

std::string usuarioAtual() {
  alignas(TOKEN_USER) char dados[256];
  const PSID usuario = usuarioDoToken(dados);
  wchar_t nome[256], dominio[256];
  DWORD tamanhoNome = 256, tamanhoDominio = 256;
  SID_NAME_USE uso;
  if (!usuario || !LookupAccountSidW(nullptr, usuario, nome, &tamanhoNome, dominio, &tamanhoDominio, &uso))
    return std::string();
  return estreito(dominio, tamanhoDominio) + "\\" + estreito(nome, tamanhoNome);
}
