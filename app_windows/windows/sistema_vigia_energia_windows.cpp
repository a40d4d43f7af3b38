// The screen stays on while the kiosk is up: Chrome and Edge ask for it
// only for a video or a page's Wake Lock, and a dark totem looks switched
// off.

#include "sistema_vigia.h"

#include "sistema_windows.h"

namespace {

// Made once, the first time it is asked for; INVALID_HANDLE_VALUE where
// Windows would not make it.
HANDLE pedido() {
  static const HANDLE feito = [] {
    // "powercfg /requests" shows this text beside the program.
    static wchar_t razao[] = L"Vestrano Autoatendimento: quiosque aberto";
    REASON_CONTEXT contexto = {};
    contexto.Version = POWER_REQUEST_CONTEXT_VERSION;
    contexto.Flags = POWER_REQUEST_CONTEXT_SIMPLE_STRING;
    contexto.Reason.SimpleReasonString = razao;
    return PowerCreateRequest(&contexto);
  }();
  return feito;
}

}  // namespace

void manterTelaLigada(bool ligar) {
  static bool ligada = false;
  if (ligar == ligada) return;
  ligada = ligar;
  const HANDLE h = pedido();
  if (h == INVALID_HANDLE_VALUE) {
    // Where a request cannot be made, the thread's older way says the same
    // (without a reason); this thread lives as long as the watchman.
    SetThreadExecutionState(ligar ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
    return;
  }
  for (const POWER_REQUEST_TYPE tipo : {PowerRequestDisplayRequired, PowerRequestSystemRequired}) {
    if (ligar) PowerSetRequest(h, tipo);
    else PowerClearRequest(h, tipo);
  }
}
