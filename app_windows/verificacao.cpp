#include "verificacao.h"

#include <cstdio>

#include "texto.h"

std::string linhaDoRelatorio(const Resultado& resultado) {
  return (resultado.ok ? "ok     " : "FALHA  ") + resultado.texto + "\n";
}

std::string linhaDeAviso(std::string_view texto) { return "AVISO  " + std::string(texto) + "\n"; }

std::string linhaDoResultado(int falhas, int avisos) {
  const auto contar = [](int n, const char* um, const char* varios) {
    return std::to_string(n) + " " + (n == 1 ? um : varios);
  };
  std::string texto = "resultado: ";
  if (falhas == 0) {
    texto += "tudo certo";
    if (avisos > 0) texto += ", com " + contar(avisos, "aviso", "avisos");
  } else {
    texto += contar(falhas, "falha", "falhas");
    if (avisos > 0) texto += " e " + contar(avisos, "aviso", "avisos");
  }
  return texto + "\n";
}

std::string avisoDeElevacao(bool elevada, bool abrir) {
  if (!elevada) return "";
  std::string texto =
      "elevação: esta verificação roda elevada (como administrador); rode-a de novo como o usuário do totem, num "
      "prompt sem elevação: elevada, ela confere o navegador e o perfil de quem a elevou";
  if (abrir) texto += ", e o que ela abre (o quiosque, e o vigia quando instalado) fica nesse perfil, rodando elevado";
  return texto;
}

std::string programaDosAtalhos(std::string_view vigia) {
  return vigia == "0" ? "Vestrano-Autoatendimento.exe" : "Vestrano-Vigia.exe";
}

Resultado conferirPrograma(std::string_view caminho, std::string_view versaoArquivo, std::string_view versaoPacote,
                           std::string_view assinatura) {
  const std::string nome = "programa " + std::string(caminho) + ": ";
  if (versaoArquivo.empty()) return {false, nome + "ausente, ou sem bloco de versão"};
  const std::string texto = nome + "versão " + std::string(versaoArquivo) + "; assinatura " + std::string(assinatura);
  if (versaoArquivo != std::string(versaoPacote) + ".0")
    return {false, texto + "; o pacote instalado é a versão " + std::string(versaoPacote)};
  return {true, texto};
}

Resultado conferirAtalho(std::string_view nome, std::string_view arquivo, const Atalho& lido,
                         std::string_view alvo, std::string_view argumentos) {
  const std::string texto = std::string(nome) + " (" + std::string(arquivo) + "): ";
  if (!lido.existe) return {false, texto + "ausente"};
  const std::string abre = "\"" + lido.alvo + "\"" + (lido.argumentos.empty() ? "" : " " + lido.argumentos);
  if (!mesmoCaminho(lido.alvo, alvo))
    return {false, texto + abre + "; devia abrir \"" + std::string(alvo) + "\""};
  if (lido.argumentos != argumentos)
    return {false, texto + abre + "; os argumentos deviam ser \"" + std::string(argumentos) + "\""};
  return {true, texto + abre};
}

Resultado conferirAtalhoDeixadoDeFora(std::string_view nome, std::string_view arquivo, const Atalho& lido,
                                      std::string_view pedido) {
  const std::string texto = std::string(nome) + " (" + std::string(arquivo) + "): ";
  if (lido.existe)
    return {false, texto + "\"" + lido.alvo + "\"; não devia existir: o pacote foi instalado com " + std::string(pedido)};
  return {true, texto + "nenhum, como pedido (" + std::string(pedido) + ")"};
}

bool mesmoCaminho(std::string_view a, std::string_view b) { return minusculas(a) == minusculas(b); }

bool cobre(const Retangulo& janela, const Retangulo& area) {
  return janela.esquerda <= area.esquerda && janela.topo <= area.topo && janela.direita >= area.direita &&
         janela.base >= area.base;
}

std::string duracao(double segundos) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.1f s", segundos < 0 ? 0.0 : segundos);
  for (char& c : texto)
    if (c == '.') c = ',';
  return texto;
}
