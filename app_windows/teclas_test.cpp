#include "teclas.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A key by the name a person reads on it.
unsigned codigo(const std::string& nome) {
  static const std::map<std::string, unsigned> nomes = {
      {"Ctrl", tecla::lctrl},   {"RCtrl", tecla::rctrl},     {"Shift", tecla::lshift},  {"RShift", tecla::rshift},
      {"Alt", tecla::lalt},     {"RAlt", tecla::ralt},       {"Win", tecla::lwin},      {"RWin", tecla::rwin},
      {"Tab", tecla::tab},      {"Esc", tecla::esc},         {"Espaço", tecla::espaco}, {"Del", tecla::del},
      {"Home", tecla::home},    {"PgUp", tecla::pageUp},     {"PgDn", tecla::pageDown}, {"Enter", tecla::enter},
      {"Voltar", tecla::voltar}, {"Esquerda", tecla::esquerda}, {"Direita", tecla::direita}, {"Cima", tecla::cima},
      {"Baixo", tecla::baixo},  {"Menu", tecla::aplicativos}, {"/", tecla::barra},      {".", tecla::ponto},
      {"ç", tecla::oem1},       {"´", tecla::oem7},
  };
  if (const auto i = nomes.find(nome); i != nomes.end()) return i->second;
  if (nome.size() > 1 && nome[0] == 'F') return tecla::f(std::stoi(nome.substr(1)));
  if (nome.rfind("Num", 0) == 0) return tecla::numpad0 + static_cast<unsigned>(std::stoi(nome.substr(3)));
  if (nome.size() == 1) return static_cast<unsigned char>(nome[0]);
  ADD_FAILURE() << "no key named " << nome;
  return 0;
}

// "Ctrl+Shift+N" pressed as a person does: each key down in order, then up
// in the reverse order. What the hook answered for each, in that order.
std::vector<Acao> teclar(Teclado& t, const std::string& atalho, bool naFrente = true) {
  std::vector<unsigned> teclas;
  std::stringstream partes(atalho);
  for (std::string parte; std::getline(partes, parte, '+');) {
    if (parte.empty()) parte = "+";
    if (parte == "AltGr") {  // as Windows sends it on a layout with Alt Gr
      teclas.push_back(tecla::lctrl);
      teclas.push_back(tecla::ralt);
    } else {
      teclas.push_back(codigo(parte));
    }
  }
  std::vector<Acao> acoes;
  for (const unsigned k : teclas) acoes.push_back(aoTeclar(t, k, true, naFrente));
  for (auto k = teclas.rbegin(); k != teclas.rend(); ++k) acoes.push_back(aoTeclar(t, *k, false, naFrente));
  return acoes;
}

// The main key of a shortcut (its last) went as expected, both ways, and
// every modifier passed: typing with them goes on.
void conferir(const std::string& atalho, Acao esperada, bool naFrente = true) {
  SCOPED_TRACE(atalho);
  Teclado t;
  const std::vector<Acao> acoes = teclar(t, atalho, naFrente);
  const std::size_t n = acoes.size() / 2;
  EXPECT_EQ(acoes[n - 1], esperada) << "press";
  EXPECT_EQ(acoes[n], esperada) << "release";
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const bool windows = atalho.rfind("Win", 0) == 0 || atalho.rfind("RWin", 0) == 0;
    if (!windows) {
      EXPECT_EQ(acoes[i], Acao::passar) << "modifier " << i;
      EXPECT_NE(acoes[acoes.size() - 1 - i], Acao::reter) << "modifier's release " << i;
    }
  }
  EXPECT_TRUE(t.baixas.none()) << "a key left down";
}

// What leaves the page, in the words of the manual's table; each as the
// hook must take it.
const char* const kRetidos[] = {
    // The browser's.
    "Ctrl+N", "Ctrl+Shift+N", "Ctrl+T", "Ctrl+Shift+T", "Ctrl+W", "Ctrl+F4", "Ctrl+Tab", "Ctrl+Shift+Tab",
    "Ctrl+PgDn", "Ctrl+PgUp", "Ctrl+1", "Ctrl+5", "Ctrl+9", "Ctrl+Num1", "Ctrl+Num9", "RCtrl+2", "Ctrl+O",
    "Ctrl+S", "Ctrl+P", "Ctrl+Shift+P", "Ctrl+H", "Ctrl+J", "Ctrl+D", "Ctrl+Shift+O", "Ctrl+Shift+Del",
    "Ctrl+U", "F12", "Ctrl+Shift+I", "Ctrl+Shift+J", "Ctrl+Shift+C", "RCtrl+RShift+I", "F1", "F7", "F10",
    "Alt+F", "Alt+E", "RAlt+F", "Alt+Home", "Shift+Esc", "Ctrl+Shift+Q", "Ctrl+Shift+W",
    // Edge's own.
    "Ctrl+Shift+S", "Ctrl+Shift+Y", "Ctrl+Shift+/", "Ctrl+Shift+.", "F9", "Ctrl+Shift+U",
    // Windows'.
    "Win", "RWin", "Win+R", "Win+E", "Win+D", "Win+Tab", "Win+X", "Win+I", "Win+Ctrl+D", "Win+Shift+S",
    "RWin+L", "Alt+Tab", "Alt+Shift+Tab", "Ctrl+Alt+Tab", "Alt+Esc", "Ctrl+Esc", "Ctrl+Shift+Esc",
    "Alt+Espaço", "Menu", "Shift+Menu", "Shift+F10",
};

// Typing and what a customer may do: all of it reaches the page.
const char* const kPassam[] = {
    "A", "Z", "Shift+A", "0", "9", "Num5", "ç", "´", "Shift+´", "AltGr+Q", "AltGr+E", "AltGr+2", "Enter",
    "Tab", "Shift+Tab", "Voltar", "Esquerda", "Direita", "Cima", "Baixo", "Espaço", "Shift+Espaço", "Del",
    "Ctrl+C", "Ctrl+V", "Ctrl+X", "Ctrl+A", "Ctrl+Z", "Ctrl+Y", "Shift+Home", "Ctrl+Esquerda", "F5",
    "Ctrl+R", "Ctrl+F5", "Shift+F5", "Alt+F4", "Esc", "Alt+Esquerda", "Ctrl+F", "Shift", "Ctrl",
};

TEST(Teclas, OQueSaiDaPaginaERetido) {
  for (const char* atalho : kRetidos) conferir(atalho, Acao::reter);
}

TEST(Teclas, ODigitarPassa) {
  for (const char* atalho : kPassam) conferir(atalho, Acao::passar);
}

TEST(Teclas, CadaLinhaDaTabelaERetida) {
  for (const Atalho& a : atalhosRetidos()) {
    SCOPED_TRACE(a.nome);
    if (a.tecla == tecla::lalt || a.tecla == tecla::ralt) continue;  // Alt alone: below
    EXPECT_TRUE(retida(a.tecla, a.modificadores & ~mod::outros, false));
  }
}

TEST(Teclas, NadaERetidoComOQuiosqueAtras) {
  for (const char* atalho : kRetidos) conferir(atalho, Acao::passar, false);
  Teclado t;
  EXPECT_EQ(teclar(t, "Alt", false).back(), Acao::passar);
}

// Alt alone would open the window's menu as it is released: that release
// is masked, also when all the window saw between was held back (Alt+Tab).
// With a key that reached it between (Alt+F4), or Alt Gr typing, it is
// not; nor with the kiosk behind.
TEST(Teclas, AltSozinhoNaoAbreOMenu) {
  const struct {
    const char* atalho;
    Acao soltarAlt;
  } casos[] = {
      {"Alt", Acao::mascararAlt}, {"RAlt", Acao::mascararAlt}, {"Alt+F4", Acao::passar},
      {"Alt+Tab", Acao::mascararAlt}, {"Alt+F", Acao::mascararAlt}, {"AltGr", Acao::passar},
      {"Shift+Alt", Acao::passar},
      {"Ctrl+Alt", Acao::passar},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.atalho);
    Teclado t;
    const std::vector<Acao> acoes = teclar(t, c.atalho);
    // The release of the Alt key: the last one for "Alt…", else the one after the others'.
    const std::string atalho = c.atalho;
    const std::size_t n = acoes.size() / 2;
    const std::size_t i = atalho.rfind("Alt", 0) == 0 || atalho.rfind("RAlt", 0) == 0 ? acoes.size() - 1 : n;
    EXPECT_EQ(acoes[i], c.soltarAlt);
    EXPECT_TRUE(t.baixas.none());
  }
  // Held down, repeating, then let go alone: still a menu.
  Teclado t;
  EXPECT_EQ(aoTeclar(t, tecla::lalt, true, true), Acao::passar);
  EXPECT_EQ(aoTeclar(t, tecla::lalt, true, true), Acao::passar);
  EXPECT_EQ(aoTeclar(t, tecla::lalt, false, true), Acao::mascararAlt);
}

// The window sees each key's press and its release, or neither, whatever
// came to the front between them.
TEST(Teclas, ASolturaSegueOAperto) {
  Teclado t;
  // Ctrl+N pressed with the kiosk in front, released behind: held both ways.
  aoTeclar(t, tecla::lctrl, true, true);
  EXPECT_EQ(aoTeclar(t, 'N', true, true), Acao::reter);
  EXPECT_EQ(aoTeclar(t, 'N', true, false), Acao::reter) << "its repeat";
  EXPECT_EQ(aoTeclar(t, 'N', false, false), Acao::reter);
  aoTeclar(t, tecla::lctrl, false, false);
  // The Windows key pressed behind, released with the kiosk in front: it passes both ways.
  EXPECT_EQ(aoTeclar(t, tecla::lwin, true, false), Acao::passar);
  EXPECT_EQ(aoTeclar(t, tecla::lwin, false, true), Acao::passar);
  // N pressed alone, then Ctrl while it repeats: the repeats and its release still pass.
  EXPECT_EQ(aoTeclar(t, 'N', true, true), Acao::passar);
  aoTeclar(t, tecla::lctrl, true, true);
  EXPECT_EQ(aoTeclar(t, 'N', true, true), Acao::passar);
  EXPECT_EQ(aoTeclar(t, 'N', false, true), Acao::passar);
  aoTeclar(t, tecla::lctrl, false, true);
  EXPECT_TRUE(t.baixas.none());
}

// Injected input (an on-screen keyboard, SendInput) may name a modifier
// by its generic code, left and right alike.
TEST(Teclas, OsModificadoresPeloCodigoGeral) {
  const struct {
    std::vector<unsigned> teclas;
    Acao principal;
  } casos[] = {
      {{tecla::ctrl, 'N'}, Acao::reter},
      {{tecla::ctrl, tecla::shift, 'N'}, Acao::reter},
      {{tecla::shift, tecla::esc}, Acao::reter},
      {{tecla::alt, tecla::tab}, Acao::reter},
      {{tecla::alt, 'F'}, Acao::reter},
      {{tecla::ctrl, tecla::alt, 'Q'}, Acao::passar},  // Alt Gr's '/' on ABNT2
      {{tecla::ctrl, 'C'}, Acao::passar},
  };
  for (const auto& c : casos) {
    Teclado t;
    for (std::size_t i = 0; i + 1 < c.teclas.size(); ++i) EXPECT_EQ(aoTeclar(t, c.teclas[i], true, true), Acao::passar);
    EXPECT_EQ(aoTeclar(t, c.teclas.back(), true, true), c.principal) << c.teclas.back();
    EXPECT_EQ(aoTeclar(t, c.teclas.back(), false, true), c.principal) << c.teclas.back();
    for (std::size_t i = c.teclas.size() - 1; i-- > 0;) aoTeclar(t, c.teclas[i], false, true);
    EXPECT_TRUE(t.baixas.none());
  }
  Teclado t;
  aoTeclar(t, tecla::alt, true, true);
  EXPECT_EQ(aoTeclar(t, tecla::alt, false, true), Acao::mascararAlt) << "Alt alone, by its generic code";
}

// A Windows key held back, then Alt: the window sees Alt alone, so its
// release is masked as Alt's alone is.
TEST(Teclas, AltDepoisDeUmaTeclaWindows) {
  Teclado t;
  EXPECT_EQ(aoTeclar(t, tecla::lwin, true, true), Acao::reter);
  EXPECT_EQ(aoTeclar(t, tecla::lalt, true, true), Acao::passar);
  EXPECT_EQ(aoTeclar(t, tecla::lalt, false, true), Acao::mascararAlt);
  EXPECT_EQ(aoTeclar(t, tecla::lwin, false, true), Acao::reter);
  EXPECT_TRUE(t.baixas.none());
}

bool nadaBaixo(unsigned) { return false; }
bool soCtrlBaixo(unsigned k) { return k == tecla::lctrl; }

// Ctrl+Alt+Del: Del and every release go to Windows' own desktop, which
// the hook does not hear. Back at the kiosk, with the system saying Ctrl
// and Alt are up, the customer's Space, Tab and Esc are theirs.
TEST(Teclas, OsModificadoresSoltosLongeDoGancho) {
  Teclado t;
  aoTeclar(t, tecla::lctrl, true, true);
  aoTeclar(t, tecla::lalt, true, true);
  // … no release heard; a key pressed back at the kiosk:
  for (const unsigned k : {tecla::espaco, tecla::tab, tecla::esc}) {
    conferir(t, nadaBaixo);
    EXPECT_EQ(aoTeclar(t, k, true, true), Acao::passar) << k;
    EXPECT_EQ(aoTeclar(t, k, false, true), Acao::passar) << k;
  }
  EXPECT_TRUE(t.baixas.none());
  // A modifier the system still has down is kept: Ctrl+N is still held.
  aoTeclar(t, tecla::lctrl, true, true);
  conferir(t, soCtrlBaixo);
  EXPECT_EQ(aoTeclar(t, 'N', true, true), Acao::reter);
  conferir(t, soCtrlBaixo);
  EXPECT_EQ(aoTeclar(t, 'N', true, true), Acao::reter) << "its repeat: a key held back is no one's to forget";
  EXPECT_EQ(aoTeclar(t, 'N', false, true), Acao::reter);
}

// Win+L locks whatever the hook does, and Win's and L's releases are the
// lock screen's. Once Windows' own desktop is left, every key passes again.
TEST(Teclas, AsTeclasRetidasEsquecidasDepoisDoBloqueio) {
  Teclado t;
  EXPECT_EQ(aoTeclar(t, tecla::lwin, true, true), Acao::reter);
  EXPECT_EQ(aoTeclar(t, 'L', true, true), Acao::reter);
  conferir(t, nadaBaixo);  // the system never had them down: not its to say
  EXPECT_EQ(aoTeclar(t, 'A', true, true), Acao::reter) << "still taken as Win+A before the desktop is left";
  aoTeclar(t, 'A', false, true);
  esquecer(t);
  for (const unsigned k : {unsigned{'A'}, unsigned{'L'}, tecla::enter}) {
    EXPECT_EQ(aoTeclar(t, k, true, true), Acao::passar) << k;
    EXPECT_EQ(aoTeclar(t, k, false, true), Acao::passar) << k;
  }
  EXPECT_TRUE(t.baixas.none());
}

}  // namespace
