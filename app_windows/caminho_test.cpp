#include "caminho.h"

#include <gtest/gtest.h>

namespace {

TEST(LimparCaminho, ResolveLexicamente) {
  const struct {
    const char* entrada;
    const char* limpo;
  } casos[] = {
      {"", "."},
      {".", "."},
      {"a\\b", "a\\b"},
      {"a\\\\b\\", "a\\b"},
      {"a/b//c/", "a\\b\\c"},
      {"a\\.\\b\\.", "a\\b"},
      {"a\\b\\..\\c", "a\\c"},
      {"a\\..", "."},
      {"..\\a", "..\\a"},
      {"a\\..\\..\\b", "..\\b"},
      {"\\..\\a", "\\a"},
      {"C:\\", "C:\\"},
      {"C:\\\\", "C:\\"},
      {"C:\\..\\Windows", "C:\\Windows"},
      {"C:/Users/Ana Maria/AppData/Local/", "C:\\Users\\Ana Maria\\AppData\\Local"},
      {"C:", "C:."},
      {"C:a\\..\\b", "C:b"},
      {"\\\\servidor\\partilha\\a\\..\\b", "\\\\servidor\\partilha\\b"},
      {"\\\\servidor\\partilha\\..", "\\\\servidor\\partilha\\"},
      {"//servidor/partilha/x", "\\\\servidor\\partilha\\x"},
      {"\\\\?\\C:\\a\\.\\b", "\\\\?\\C:\\a\\b"},
      {"\\\\.\\pipe\\x", "\\\\.\\pipe\\x"},
      {"\\\\servidor\\\\partilha", "\\\\servidor\\partilha"},  // no empty share
      {"\\\\servidor\\", "\\\\servidor\\"},
      {"a\\..\\C:", ".\\C:"},  // not a drive
      {"a\\..\\C:x", ".\\C:x"},
  };
  for (const auto& caso : casos) EXPECT_EQ(limparCaminho(caso.entrada), caso.limpo) << caso.entrada;
}

TEST(LimparCaminho, EIdempotente) {
  for (const char* p : {"a\\..\\..\\b", "C:\\x\\..\\..", "\\\\s\\p\\..\\..", "C:", "./a/../", "\\\\?\\C:\\..",
                        "a\\..\\C:", "\\\\s\\\\p", "\\\\s\\"})
    EXPECT_EQ(limparCaminho(limparCaminho(p)), limparCaminho(p)) << p;
}

TEST(JuntarCaminho, PulaVaziosELimpa) {
  EXPECT_EQ(juntarCaminho({"C:\\Program Files (x86)\\", "Microsoft\\Edge\\Application\\msedge.exe"}),
            "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe");
  EXPECT_EQ(juntarCaminho({"C:\\Users\\ana\\AppData\\Local", "Vestrano", "navegador-totem"}),
            "C:\\Users\\ana\\AppData\\Local\\Vestrano\\navegador-totem");
  EXPECT_EQ(juntarCaminho({"", "Vestrano", "navegador"}), "Vestrano\\navegador");
  EXPECT_EQ(juntarCaminho({"D:/dados/./x/..", "", "y"}), "D:\\dados\\y");
  EXPECT_EQ(juntarCaminho({"C:\\", "a"}), "C:\\a");
  EXPECT_EQ(juntarCaminho({"", ""}), "");
}

}  // namespace
