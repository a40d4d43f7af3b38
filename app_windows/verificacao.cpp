#include "verificacao.h"

#include <cstdio>

#include "texto.h"
#include "vigia.h"

std::string linhaDoRelatorio(const Resultado& resultado) {
  return (resultado.ok ? "ok     " : "FALHA  ") + resultado.texto + "\n";
}

std::string linhaDeAviso(std::string_view texto) { return "AVISO  " + std::string(texto) + "\n"; }

std::string linhaDeInformacao(std::string_view texto) { return "info   " + std::string(texto) + "\n"; }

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

Resultado conferirPacote(const std::vector<Produto>& produtos, const ValorRegistro& edicao,
                         std::string_view argumentos, std::string_view vigia) {
  if (produtos.empty()) return {false, "pacote: nenhum Vestrano Autoatendimento instalado"};
  if (produtos.size() > 1) return {false, "pacote: " + std::to_string(produtos.size()) + " pacotes instalados"};
  if (!edicao.existe) return {false, "pacote: instalado, mas sem a edição em HKLM\\" + std::string(kChaveDoPacote)};
  const Produto& produto = produtos.front();
  return {true, "pacote: " + produto.nome + " " + produto.versao + ", edição " + edicao.texto + ", argumentos \"" +
                    std::string(argumentos) + "\", vigia " + (vigia == "0" ? "desligado" : "ligado")};
}

Resultado descreverPagina(std::string_view endereco, bool emQuiosque) {
  return {true, "página: " + std::string(endereco) + (emQuiosque ? ", em quiosque" : ", em janela maximizada")};
}

Resultado conferirNavegador(std::string_view caminho, std::string_view versao) {
  if (caminho.empty()) return {false, "navegador: nenhum Microsoft Edge ou Google Chrome onde o Vestrano os procura"};
  return {true, "navegador: " + std::string(caminho) + ", versão " +
                    (versao.empty() ? std::string("desconhecida") : std::string(versao))};
}

std::string nadaAAbrir(std::string_view nome, bool atalhoExiste, bool temNavegador) {
  if (!atalhoExiste) return "quiosque: sem " + std::string(nome) + ", nada a abrir";
  if (!temNavegador) return "quiosque: sem navegador, nada a abrir";
  return "";
}

Resultado conferirAbertura(std::string_view nome, std::string_view erro, double segundos, double prazo,
                           unsigned long processo, std::string_view programa, std::string_view perfil) {
  if (!erro.empty()) return {false, "quiosque: o " + std::string(nome) + " não abriu: " + std::string(erro)};
  if (segundos < 0)
    return {false, "quiosque: nenhum navegador mostrou uma janela no perfil " + std::string(perfil) + " em " +
                       duracao(prazo)};
  return {true, "quiosque: aberto em " + duracao(segundos) + ", processo " + std::to_string(processo) + " (" +
                    std::string(programa) + "), perfil " + std::string(perfil)};
}

namespace {

std::string tamanho(const Retangulo& r) {
  return std::to_string(r.direita - r.esquerda) + "x" + std::to_string(r.base - r.topo);
}

}  // namespace

Resultado conferirTela(bool medida, const JanelaNaTela& janela, bool emQuiosque) {
  if (!medida) return {false, "tela: a janela do quiosque sumiu antes de ser medida"};
  const Retangulo& area = emQuiosque ? janela.tela : janela.trabalho;
  const std::string qual = emQuiosque ? "a tela" : "a área de trabalho";
  if (cobre(janela.janela, area)) return {true, "tela: a janela cobre " + qual + " (" + tamanho(area) + ")"};
  return {false, "tela: a janela (" + tamanho(janela.janela) + " em " + std::to_string(janela.janela.esquerda) + "," +
                     std::to_string(janela.janela.topo) + ") não cobre " + qual + " (" + tamanho(area) + ")"};
}

Resultado conferirVolta(Volta volta, std::string_view nome, double segundos, unsigned long processo) {
  switch (volta) {
    case Volta::semVigia:
      return {true, "vigia: instalado sem vigia (VIGIA=0): quem fechar o quiosque o fecha"};
    case Volta::vigiaParado:
      return {false, "vigia: o " + std::string(nome) + " não deixou o vigia rodando"};
    case Volta::naoFechou:
      return {false, "vigia: a janela do quiosque não fechou em 30 s (WM_CLOSE)"};
    case Volta::naoVoltou:
      return {false, "vigia: o quiosque fechado não voltou em " + duracao(segundos)};
    case Volta::voltou:
      break;
  }
  return {true, "vigia: o quiosque fechado voltou em " + duracao(segundos) + ", processo " + std::to_string(processo)};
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

Resultado conferirSemAtalhoParaParar(std::string_view arquivo, const Atalho& lido) {
  const std::string texto = "atalho para parar (" + std::string(arquivo) + "): ";
  if (lido.existe)
    return {false, texto + "\"" + lido.alvo + "\" " + lido.argumentos +
                       "; um cliente que chegue ao menu Iniciar para o quiosque por ele: apague-o"};
  return {true, texto + "nenhum: o quiosque não se para pelo menu Iniciar"};
}

const std::vector<AjusteDoWindows> kAjustesDoWindows = {
    {"Bloquear no Ctrl+Alt+Del", "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
     "DisableLockWorkstation", 1,
     "User Configuration > Administrative Templates > System > Ctrl+Alt+Del Options > Remove Lock Computer = "
     "Enabled"},
    {"Sair no Ctrl+Alt+Del", "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", "NoLogoff", 1,
     "User Configuration > Administrative Templates > System > Ctrl+Alt+Del Options > Remove Logoff = Enabled"},
    {"Alterar senha no Ctrl+Alt+Del", "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
     "DisableChangePassword", 1,
     "User Configuration > Administrative Templates > System > Ctrl+Alt+Del Options > Remove Change Password = "
     "Enabled"},
    {"o gesto da borda da tela", "Software\\Policies\\Microsoft\\Windows\\EdgeUI", "AllowEdgeSwipe", 0,
     "Computer Configuration > Administrative Templates > Windows Components > Edge UI > Allow edge swipe = "
     "Disabled"},
};

Resultado conferirAjusteDoWindows(const AjusteDoWindows& ajuste, const NumeroRegistro& doUsuario,
                                  const NumeroRegistro& daMaquina) {
  const std::string texto = "Windows: " + std::string(ajuste.nome) + " (" + ajuste.valor + "): ";
  const auto vale = [&](const NumeroRegistro& n) { return n.existe && n.valor == ajuste.esperado; };
  if (vale(doUsuario)) return {true, texto + "fechado, pela política do usuário"};
  if (vale(daMaquina)) return {true, texto + "fechado, pela política do computador"};
  return {false, texto + "aberto a qualquer cliente; na Política de Grupo (no Intune, o mesmo modelo no " +
                     "catálogo de configurações): " + ajuste.onde};
}

Resultado conferirEntradaAutomatica(const ValorRegistro& automatica, const ValorRegistro& usuarioPadrao,
                                    std::string_view usuario) {
  const std::string texto = "Windows: logon automático (AutoAdminLogon): ";
  const std::size_t barra = usuario.find('\\');
  const std::string nome = minusculas(aparar(std::string(barra == std::string_view::npos ? usuario : usuario.substr(barra + 1))));
  const bool liga = automatica.existe && aparar(automatica.texto) == "1";
  if (liga && usuarioPadrao.existe && minusculas(aparar(usuarioPadrao.texto)) == nome && !nome.empty())
    return {true, texto + "o Windows entra sozinho como " + std::string(usuario)};
  const std::string como = !liga ? "desligado" : "para outro usuário (" + usuarioPadrao.texto + ")";
  return {false, texto + como + ": um totem reiniciado para na tela de entrada. Ligue-o para este usuário " +
                     "(o Autologon da Sysinternals, ou AutoAdminLogon=1 e DefaultUserName em " +
                     "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon)"};
}

Resultado conferirFonteDeEventos(bool chaveExiste, const ValorRegistro& arquivo, std::string_view expandido,
                                 const NumeroRegistro& tipos, std::string_view vigia) {
  const std::string texto = "fonte de eventos \"" + std::string(kFonteDeEventos) + "\": ";
  const std::string semTextos = "; o Visualizador de Eventos não mostra os textos do vigia";
  if (!chaveExiste) return {false, texto + "não registrada (sem a chave HKLM\\" + kChaveDaFonte + ")" + semTextos};
  if (!arquivo.existe || expandido.empty()) return {false, texto + "registrada sem EventMessageFile" + semTextos};
  // As written, when an environment variable made it differ.
  const std::string indica = std::string(expandido) + (arquivo.texto != expandido ? " (" + arquivo.texto + ")" : "");
  bool temOVigia = false;
  for (size_t inicio = 0; inicio <= expandido.size();) {
    size_t fim = expandido.find(';', inicio);
    if (fim == std::string_view::npos) fim = expandido.size();
    std::string_view um = expandido.substr(inicio, fim - inicio);
    while (!um.empty() && um.front() == ' ') um.remove_prefix(1);
    while (!um.empty() && um.back() == ' ') um.remove_suffix(1);
    temOVigia = temOVigia || mesmoCaminho(um, vigia);
    inicio = fim + 1;
  }
  if (!temOVigia)
    return {false, texto + "EventMessageFile indica " + indica + "; devia indicar " + std::string(vigia) + semTextos};
  if (!tipos.existe || tipos.valor != 7)
    return {false, texto + "textos em " + indica + ", mas TypesSupported " +
                       (tipos.existe ? "é " + std::to_string(tipos.valor) : std::string("está ausente")) +
                       " (devia ser 7: erro, aviso e informação)"};
  return {true, texto + "registrada, textos em " + indica};
}

ResumoDoVigia resumirUltimas24h(const std::vector<EventoDoLog>& eventos, long long agora) {
  ResumoDoVigia resumo = {0, 0, 0, 0, nullptr};
  for (const EventoDoLog& evento : eventos) {
    // A clock set back leaves events "in the future": recent all the same.
    if (evento.quando <= agora - 24 * 60 * 60) continue;
    ++resumo.total;
    if (evento.id == kEventoAberto) ++resumo.abertos;
    if (eQueda(evento.id)) ++resumo.saidas;
    // Every 3000 is an error, one of a later version's too: an older check
    // reads the log of a newer watchman after a rollback.
    if (tipoDoEvento(evento.id) == TipoEvento::erro) {
      ++resumo.erros;
      if (!resumo.ultimoErro || evento.numero > resumo.ultimoErro->numero) resumo.ultimoErro = &evento;
    }
  }
  return resumo;
}

namespace {

std::string vezes(int n, const char* um, const char* varios) {
  return std::to_string(n) + " " + (n == 1 ? um : varios);
}

std::string haQuanto(long long segundos) {
  const long long minutos = segundos < 0 ? 0 : segundos / 60;
  if (minutos < 60) return "há " + std::to_string(minutos) + " min";
  char texto[32];
  std::snprintf(texto, sizeof texto, "há %lld h %02lld min", minutos / 60, minutos % 60);
  return texto;
}

}  // namespace

std::string linhaDoRegistroDoVigia(const LogDeEventos& log, const ResumoDoVigia& resumo, long long agora,
                                   std::string_view textoDoErro) {
  std::string texto = "vigia nas últimas 24 h: ";
  if (log.estado == EstadoDoLog::vazio)
    return texto + "nada lido: o log Application está vazio, sem evento de programa algum (um Windows em uso sempre "
                   "tem algum: este sistema não guarda o log, ou ele acabou de ser limpo)";
  if (log.estado == EstadoDoLog::ilegivel) return texto + "nada lido: " + log.erro;
  if (resumo.total == 0) return texto + "nenhum evento do vigia no log Application";
  texto += "quiosque aberto " + vezes(resumo.abertos, "vez", "vezes") + ", saiu " +
           vezes(resumo.saidas, "vez", "vezes") + ", " + vezes(resumo.erros, "erro", "erros");
  if (!resumo.ultimoErro) return texto;
  const EventoDoLog& erro = *resumo.ultimoErro;
  texto += "; o último, " + haQuanto(agora - erro.quando) + " (evento " + std::to_string(erro.id) + "): ";
  if (!textoDoErro.empty()) return texto + emUmaLinha(textoDoErro);
  texto += "sem texto (o arquivo de mensagens da fonte não abriu ou não o tem); textos do evento:";
  if (erro.textos.empty()) return texto + " nenhum";
  for (size_t i = 0; i < erro.textos.size(); ++i) texto += (i ? ", \"" : " \"") + erro.textos[i] + "\"";
  return texto;
}

std::string emUmaLinha(std::string_view texto) {
  std::string linha;
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find_first_of("\r\n", inicio);
    if (fim == std::string_view::npos) fim = texto.size();
    std::string_view parte = texto.substr(inicio, fim - inicio);
    while (!parte.empty() && (parte.back() == ' ' || parte.back() == '\t')) parte.remove_suffix(1);
    while (!parte.empty() && (parte.front() == ' ' || parte.front() == '\t')) parte.remove_prefix(1);
    if (!parte.empty()) {
      if (!linha.empty()) linha += linha.back() == '.' || linha.back() == ':' ? " " : "; ";
      linha += parte;
    }
    inicio = fim + 1;
  }
  return linha;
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
