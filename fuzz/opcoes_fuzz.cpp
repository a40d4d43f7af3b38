// The option reader: any edition, any arguments. The address is never empty,
// begins with "https://" after its leading white space, and its host, read as
// a browser reads it, is the service's domain or a subdomain of it, in ASCII.

#include "configuracao.h"
#include "entrada.h"
#include "opcoes.h"
#include "texto.h"

namespace {

bool ehDoServico(std::string_view endereco) {
  endereco = aparar(endereco);
  if (endereco.size() < 8) return false;
  std::string esquema(endereco.substr(0, 8));
  for (char& c : esquema) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  if (esquema != "https://") return false;
  std::string_view autoridade = endereco.substr(8);
  autoridade = autoridade.substr(0, autoridade.find_first_of("/\\?#"));
  std::string_view host = autoridade.substr(autoridade.rfind('@') + 1);
  const size_t porta = host.rfind(':');
  if (porta != std::string_view::npos && host.find_first_not_of("0123456789", porta + 1) == std::string_view::npos)
    host = host.substr(0, porta);
  std::string nome;
  for (char c : host) {
    if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    nome += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  const std::string sufixo = "." + std::string(configuracao::dominio);
  return nome == configuracao::dominio ||
         (nome.size() >= sufixo.size() && nome.compare(nome.size() - sufixo.size(), sufixo.size(), sufixo) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  std::vector<std::string> argumentos = partes(dados, tamanho);
  const std::string modo = argumentos.front();
  argumentos.erase(argumentos.begin());
  const Abertura abertura = lerOpcoes(modo, argumentos);
  EXIGIR(!abertura.endereco.empty());
  EXIGIR(ehDoServico(abertura.endereco));
  return 0;
}
