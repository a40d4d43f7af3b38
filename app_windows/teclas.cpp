#include "teclas.h"

namespace {

using namespace tecla;
using namespace mod;

unsigned letra(char c) { return static_cast<unsigned>(c); }  // 'A'..'Z' and '0'..'9' are their own codes

std::vector<Atalho> montarTabela() {
  std::vector<Atalho> t = {
      // The browser's: other windows and tabs.
      {"nova janela (Ctrl+N)", letra('N'), C},
      {"janela anônima (Ctrl+Shift+N)", letra('N'), C | S},
      {"nova guia (Ctrl+T)", letra('T'), C},
      {"reabrir guia (Ctrl+Shift+T)", letra('T'), C | S},
      {"fechar guia (Ctrl+W)", letra('W'), C},
      {"fechar guia (Ctrl+F4)", f(4), C},
      {"próxima guia (Ctrl+Tab)", tab, C},
      {"próxima guia (Ctrl+Page Down)", pageDown, C},
      {"guia anterior (Ctrl+Shift+Tab)", tab, C | S},
      {"guia anterior (Ctrl+Page Up)", pageUp, C},
      // Files, printing, the browser's own pages.
      {"abrir arquivo (Ctrl+O)", letra('O'), C},
      {"salvar página (Ctrl+S)", letra('S'), C},
      {"imprimir (Ctrl+P)", letra('P'), C},
      {"imprimir pelo sistema (Ctrl+Shift+P)", letra('P'), C | S},
      {"histórico (Ctrl+H)", letra('H'), C},
      {"downloads (Ctrl+J)", letra('J'), C},
      {"favoritar (Ctrl+D)", letra('D'), C},
      {"gerenciador de favoritos (Ctrl+Shift+O)", letra('O'), C | S},
      {"limpar dados (Ctrl+Shift+Del)", del, C | S},
      {"código-fonte (Ctrl+U)", letra('U'), C},
      // The developer tools, all their keys.
      {"ferramentas do desenvolvedor (F12)", f(12), nenhum},
      {"ferramentas do desenvolvedor (Ctrl+Shift+I)", letra('I'), C | S},
      {"console (Ctrl+Shift+J)", letra('J'), C | S},
      {"inspecionar elemento (Ctrl+Shift+C)", letra('C'), C | S},
      // Help, caret browsing, the menu, the home page, the task manager, quit.
      {"ajuda (F1)", f(1), nenhum},
      {"navegação por cursor (F7)", f(7), nenhum},
      {"menu (F10)", f(10), nenhum},
      {"menu (Alt, sozinho)", lalt, nenhum},
      {"menu (Alt da direita, sozinho)", ralt, nenhum},
      {"menu (Alt+F)", letra('F'), A},
      {"menu (Alt+E)", letra('E'), A},
      {"página inicial (Alt+Home)", home, A},
      {"gerenciador de tarefas do navegador (Shift+Esc)", esc, S},
      {"sair (Ctrl+Shift+Q)", letra('Q'), C | S},
      {"fechar a janela (Ctrl+Shift+W)", letra('W'), C | S},
      // Edge's own.
      {"captura da web do Edge (Ctrl+Shift+S)", letra('S'), C | S},
      {"coleções do Edge (Ctrl+Shift+Y)", letra('Y'), C | S},
      {"barra lateral do Edge (Ctrl+Shift+/)", barra, C | S},
      {"Copilot do Edge (Ctrl+Shift+.)", ponto, C | S},
      {"leitura avançada do Edge (F9)", f(9), nenhum},
      {"ler em voz alta do Edge (Ctrl+Shift+U)", letra('U'), C | S},
      // Windows' (the Windows keys and what is pressed with them are held
      // apart from this table).
      {"alternar janelas (Alt+Tab)", tab, A | outros},
      {"próxima janela (Alt+Esc)", esc, A | outros},
      {"menu Iniciar (Ctrl+Esc)", esc, C},
      {"Gerenciador de Tarefas (Ctrl+Shift+Esc)", esc, C | S},
      {"menu da janela (Alt+Espaço)", espaco, A | outros},
      {"tecla de menu", aplicativos, nenhum | outros},
      {"menu de contexto (Shift+F10)", f(10), S},
  };
  // Ctrl+1 to Ctrl+9, on the row of digits and on the numeric keypad.
  static const char* const guias[] = {"guia 1 (Ctrl+1)", "guia 2 (Ctrl+2)", "guia 3 (Ctrl+3)",
                                      "guia 4 (Ctrl+4)", "guia 5 (Ctrl+5)", "guia 6 (Ctrl+6)",
                                      "guia 7 (Ctrl+7)", "guia 8 (Ctrl+8)", "última guia (Ctrl+9)"};
  for (unsigned n = 1; n <= 9; ++n) {
    t.push_back({guias[n - 1], letra('0') + n, C});
    t.push_back({guias[n - 1], numpad0 + n, C});
  }
  return t;
}

bool ehAlt(unsigned k) { return k == lalt || k == ralt || k == alt; }
bool ehWindows(unsigned k) { return k == lwin || k == rwin; }
bool ehModificador(unsigned k) {
  return ehAlt(k) || k == lctrl || k == rctrl || k == ctrl || k == lshift || k == rshift || k == shift;
}

unsigned modificadores(const Teclado& t) {
  const auto baixa = [&](unsigned a, unsigned b, unsigned c) { return t.baixas[a] || t.baixas[b] || t.baixas[c]; };
  return (baixa(lctrl, rctrl, ctrl) ? C : 0) | (baixa(lshift, rshift, shift) ? S : 0) |
         (baixa(lalt, ralt, alt) ? A : 0);
}

}  // namespace

const std::vector<Atalho>& atalhosRetidos() {
  static const std::vector<Atalho> tabela = montarTabela();
  return tabela;
}

bool retida(unsigned k, unsigned mods, bool comWindows) {
  if (comWindows || ehWindows(k)) return true;
  for (const Atalho& a : atalhosRetidos()) {
    if (a.tecla != k) continue;
    const unsigned exigidos = a.modificadores & ~outros;
    if (a.modificadores & outros ? (mods & exigidos) == exigidos : mods == exigidos) return true;
  }
  return false;
}

Acao aoTeclar(Teclado& t, unsigned k, bool pressionada, bool naFrente) {
  k &= 0xFF;
  if (!pressionada) {
    const bool retidaAntes = t.retidas[k];
    const bool altSozinho = ehAlt(k) && t.altSozinho;
    t.baixas[k] = t.retidas[k] = false;
    if (ehAlt(k)) t.altSozinho = false;
    if (retidaAntes) return Acao::reter;
    // Alt by itself, or Alt Gr by itself, opens the window's menu as it is released.
    return altSozinho && naFrente ? Acao::mascararAlt : Acao::passar;
  }
  if (t.baixas[k]) return t.retidas[k] ? Acao::reter : Acao::passar;  // a repeat goes as its press
  const unsigned mods = modificadores(t);
  const bool comWindows = t.baixas[lwin] || t.baixas[rwin];
  t.baixas[k] = true;
  // A modifier passes, so that typing with it works: only its use with a
  // key is held (Alt alone is held as it is released).
  const bool reter = naFrente && (ehWindows(k) || (!ehModificador(k) && retida(k, mods, comWindows)));
  t.retidas[k] = reter;
  // Alt pressed with nothing else down opens the window's menu if the
  // window sees nothing else before its release: a key held back between
  // (Alt+Tab, Alt+F) leaves it alone, and so does a Windows key held back
  // before it (Win+Alt+D). With Ctrl first (Alt Gr) it types.
  if (ehAlt(k)) t.altSozinho = mods == nenhum;
  else if (!reter) t.altSozinho = false;
  return reter ? Acao::reter : Acao::passar;
}

void conferir(Teclado& t, bool (*baixaNoSistema)(unsigned)) {
  for (unsigned k = 0; k < 256; ++k)
    if (t.baixas[k] && !t.retidas[k] && !baixaNoSistema(k)) {
      t.baixas[k] = false;
      if (ehAlt(k)) t.altSozinho = false;
    }
}

void esquecer(Teclado& t) { t = Teclado{}; }
