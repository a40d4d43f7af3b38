// Generated argument lists against the system's own CommandLineToArgvW: each
// list, quoted by us, reaches a real child program exactly; and our split of
// any command line equals the system's. VESTRANO_SEMENTE repeats a run,
// VESTRANO_CASOS sets its size.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <iomanip>
#include <random>
#include <sstream>

#include "linha_comando.h"
#include "sistema.h"
#include "teste_windows.h"

namespace {

unsigned semente() {
  static const unsigned valor = [] {
    const std::string s = lerAmbiente("VESTRANO_SEMENTE");
    return s.empty() ? std::random_device{}() : static_cast<unsigned>(std::stoul(s));
  }();
  return valor;
}

int casos(int padrao) {
  const std::string s = lerAmbiente("VESTRANO_CASOS");
  return s.empty() ? padrao : std::stoi(s);
}

// The pieces that command lines get wrong.
const std::u16string kPedacos[] = {
    u"a", u"b", u" ", u"\t", u"\"", u"\"\"", u"\\", u"\\\\", u"\\\"", u"--kiosk", u"=", u"\n",
    u"ç", u"€", u"\U0001F600", std::u16string(1, 0xD800), std::u16string(1, 0xDFFF),
};

std::u16string gerarTexto(std::mt19937& g, int maximo) {
  std::u16string t;
  for (int n = std::uniform_int_distribution<>(0, maximo)(g); n > 0; --n)
    t += kPedacos[std::uniform_int_distribution<size_t>(0, std::size(kPedacos) - 1)(g)];
  return t;
}

std::string mostrar(const std::u16string& t) {
  std::ostringstream s;
  s << '"';
  for (char16_t c : t) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
      s << static_cast<char>(c);
    else
      s << "\\u" << std::hex << std::setw(4) << std::setfill('0') << static_cast<unsigned>(c) << std::dec;
  }
  s << '"';
  return s.str();
}

std::string mostrar(const std::vector<std::u16string>& lista) {
  std::string r = "[";
  for (const auto& a : lista) r += mostrar(a) + " ";
  return r + "]";
}

std::vector<std::u16string> doSistema(const std::u16string& linha) {
  int total = 0;
  wchar_t** argv = CommandLineToArgvW(reinterpret_cast<const wchar_t*>(linha.c_str()), &total);
  std::vector<std::u16string> r;
  for (int i = 1; i < total; ++i) r.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  LocalFree(argv);
  return r;
}

TEST(LinhaComandoIdaEVolta, OFilhoRecebeAListaExata) {
  std::mt19937 g(semente());
  const std::string pasta = pastaTemporaria();
  const std::string programa = gravador();
  const int total = casos(2000), lote = 16;
  for (int inicio = 0; inicio < total; inicio += lote) {
    std::vector<std::vector<std::string>> enviados;
    for (int k = 0; k < lote && inicio + k < total; ++k) {
      std::vector<std::string> lista;
      for (int n = std::uniform_int_distribution<>(0, 6)(g); n > 0; --n)
        lista.push_back(paraUtf8(gerarTexto(g, 6)));
      SetEnvironmentVariableW(L"GRAVADOR_ARQUIVO",
                              largo(pasta + "\\eco-" + std::to_string(inicio + k) + ".bin").c_str());
      // Wine now and then fails one start in a burst with "Internal error." (seen
      // with any flags, about once in a thousand): that is not what is tested here.
      std::string erro;
      for (int tentativa = 0; tentativa < 3 && !(erro = iniciarPrograma(programa, lista)).empty(); ++tentativa)
        Sleep(200);
      ASSERT_EQ(erro, "") << "semente " << semente() << " caso " << inicio + k;
      enviados.push_back(lista);
    }
    for (size_t k = 0; k < enviados.size(); ++k) {
      std::vector<std::u16string> recebido = lerRegistro(pasta + "\\eco-" + std::to_string(inicio + k) + ".bin");
      ASSERT_FALSE(recebido.empty()) << "no record; semente " << semente() << " caso " << inicio + k << " linha "
                                     << mostrar(paraUtf16(montarLinhaComando(programa, enviados[k])));
      recebido.erase(recebido.begin());  // the program's own path
      std::vector<std::u16string> esperado;
      for (const std::string& a : enviados[k]) esperado.push_back(paraUtf16(a));
      ASSERT_EQ(recebido, esperado) << "semente " << semente() << "\nlinha "
                                    << mostrar(paraUtf16(montarLinhaComando(programa, enviados[k])))
                                    << "\nenviado " << mostrar(esperado) << "\nrecebido " << mostrar(recebido);
    }
  }
  SetEnvironmentVariableW(L"GRAVADOR_ARQUIVO", nullptr);
}

TEST(LinhaComandoIdaEVolta, NossaDivisaoIgualADoSistema) {
  std::mt19937 g(semente() + 1);
  const std::u16string nomes[] = {u"p", u"\"C:\\Program Files\\p.exe\"", u"\"p\"x", u" ", u"\"p"};
  for (int i = 0; i < casos(2000) * 5; ++i) {
    std::u16string linha;
    if (i % 2 == 0) {
      // What we quote.
      std::vector<std::string> lista;
      for (int n = std::uniform_int_distribution<>(0, 6)(g); n > 0; --n)
        lista.push_back(paraUtf8(gerarTexto(g, 6)));
      linha = paraUtf16(montarLinhaComando("C:\\p q\\p.exe", lista));
    } else {
      // Any text at all after a program's name.
      linha = nomes[std::uniform_int_distribution<size_t>(0, std::size(nomes) - 1)(g)] + gerarTexto(g, 20);
    }
    ASSERT_EQ(dividirLinhaComando(linha), doSistema(linha)) << "semente " << semente() << "\nlinha " << mostrar(linha);
  }
}

}  // namespace
