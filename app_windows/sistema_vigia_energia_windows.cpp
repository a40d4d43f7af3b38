// The screen stays on while the kiosk is up: Chrome and Edge ask for it
// only for a video or a page's Wake Lock, and a dark totem looks switched
// off.

#include "sistema_vigia.h"

#include "sistema_windows.h"

namespace {

HANDLE pedido = INVALID_HANDLE_VALUE;
bool ligada = false;

HANDLE criarPedido() {
  // "powercfg /requests" shows this text beside the program.
  static wchar_t razao[] = L"Vestrano Autoatendimento: quiosque aberto";
  REASON_CONTEXT contexto = {};
  contexto.Version = POWER_REQUEST_CONTEXT_VERSION;
  contexto.Flags = POWER_REQUEST_CONTEXT_SIMPLE_STRING;
  contexto.Reason.SimpleReasonString = razao;
  return PowerCreateRequest(&contexto);
}

}  // namespace

void manterTelaLigada(bool ligar) {
  if (ligar == ligada) return;
  if (pedido == INVALID_HANDLE_VALUE) pedido = criarPedido();
  if (pedido != INVALID_HANDLE_VALUE) {
    if (ligar) {
      PowerSetRequest(pedido, PowerRequestDisplayRequired);
      PowerSetRequest(pedido, PowerRequestSystemRequired);
    } else {
      PowerClearRequest(pedido, PowerRequestDisplayRequired);
      PowerClearRequest(pedido, PowerRequestSystemRequired);
    }
  } else {
    // Where a request cannot be made, the thread's older way says the same
    // (without a reason); this thread is the one that lives as long as the
    // watchman.
    SetThreadExecutionState(ligar ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
  }
  ligada = ligar;
}
