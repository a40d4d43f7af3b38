#ifndef VESTRANO_TECLAS_H_
#define VESTRANO_TECLAS_H_

// The keys that would take a customer out of the kiosk's page (another
// window, a tab, a file dialog, the browser's menus and tools, the Windows
// desktop), held back while a window of the kiosk's browser is in front.
// Typing, copy and paste, reload and Alt+F4 (a person's close, which brings
// the kiosk back) pass. The table is data; the watchman's keyboard hook asks
// aoTeclar for each key, with whether the kiosk is in front, and nothing
// else: it must never wait.

#include <bitset>
#include <vector>

// Windows' virtual-key codes, as a low-level keyboard hook reports them
// (the left and right modifiers apart).
namespace tecla {
constexpr unsigned voltar = 0x08, tab = 0x09, enter = 0x0D, esc = 0x1B, espaco = 0x20;
constexpr unsigned pageUp = 0x21, pageDown = 0x22, home = 0x24, esquerda = 0x25, cima = 0x26, direita = 0x27,
                   baixo = 0x28, del = 0x2E;
constexpr unsigned lwin = 0x5B, rwin = 0x5C, aplicativos = 0x5D;  // the Windows keys, the menu key
constexpr unsigned numpad0 = 0x60;
constexpr unsigned f1 = 0x70;  // F1 to F24 follow
constexpr unsigned lshift = 0xA0, rshift = 0xA1, lctrl = 0xA2, rctrl = 0xA3, lalt = 0xA4, ralt = 0xA5;
constexpr unsigned shift = 0x10, ctrl = 0x11, alt = 0x12;    // as some injected input names them
constexpr unsigned oem1 = 0xBA, ponto = 0xBE, barra = 0xBF;  // US: ";:", ".>", "/?"; on ABNT2 "ç", ".", ";"
constexpr unsigned oem7 = 0xDE;                              // a dead accent on most layouts
// Unassigned: pressed between Alt's press and release, it keeps that
// release from opening the window's menu, as any other key between does.
constexpr unsigned mascara = 0xE8;
constexpr unsigned f(int n) { return f1 + static_cast<unsigned>(n) - 1; }
}  // namespace tecla

// The modifiers of a shortcut; `outros`: whatever else is held too.
namespace mod {
constexpr unsigned nenhum = 0, C = 1, S = 2, A = 4, outros = 8;
}  // namespace mod

struct Atalho {
  const char* nome;  // as the manual names it
  unsigned tecla;
  unsigned modificadores;
};

// The table of what is held back, row by row. Every Windows key, and every
// key pressed with one, is held too.
const std::vector<Atalho>& atalhosRetidos();

// Whether a key pressed with these modifiers (C, S, A) and, or not, a
// Windows key is held back while the kiosk is in front.
bool retida(unsigned tecla, unsigned modificadores, bool comWindows);

// What the hook does with a key.
enum class Acao {
  passar,
  reter,
  // Alt released with nothing pressed since its press: the release is held
  // and given again after tecla::mascara, so that it opens no menu and Alt
  // is not left down.
  mascararAlt,
};

// The keyboard as the hook's own events tell it: the modifiers down, which
// keys are down and which of those were held back, and whether Alt is
// alone so far. A modifier held back (a Windows key) is down only here.
struct Teclado {
  std::bitset<256> baixas;
  std::bitset<256> retidas;
  bool altSozinho = false;
};

// A key's press (`pressionada`) or release, with the kiosk in front or not.
// A release goes as its press went, and so do a held key's repeats: the
// window never sees a release without its press, nor the other way round.
Acao aoTeclar(Teclado& t, unsigned tecla, bool pressionada, bool naFrente);

// Keys it takes as down whose release the hook never heard: Ctrl+Alt+Del
// and Win+L show Windows' own desktop, where no hook hears a key, and a
// window of a program run as administrator in front keeps its keys from
// the hook too. Left so, Ctrl and Alt would make the customer's Space and
// Tab a shortcut, and a Windows key every key. Before a press, those that
// went through are forgotten if the system says they are up
// (`baixaNoSistema`, asked of no other); those held back, which the
// system never had down, once its own desktop is left (esquecer).
void conferir(Teclado& t, bool (*baixaNoSistema)(unsigned tecla));
void esquecer(Teclado& t);

#endif  // VESTRANO_TECLAS_H_
