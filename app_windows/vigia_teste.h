#ifndef VESTRANO_VIGIA_TESTE_H_
#define VESTRANO_VIGIA_TESTE_H_

// What the watchman's host tests build their cases from.

#include "sistema_vigia.h"

// The package as an install leaves it; a null edition: no package, a null
// argument line: no Argumentos value.
inline Pacote pacote(const char* edicao, const char* argumentos, bool vigia = true, bool tela = true) {
  Pacote p;
  p.instalado = edicao != nullptr;
  p.edicao = edicao ? edicao : "";
  p.temArgumentos = argumentos != nullptr;
  p.argumentos = argumentos ? argumentos : "";
  p.vigia = vigia;
  p.tela = tela;
  return p;
}

inline IdentidadeArquivo arquivo(unsigned long long tamanho, unsigned long long escrita, const char* versao) {
  IdentidadeArquivo a;
  a.existe = true;
  a.tamanho = tamanho;
  a.escrita = escrita;
  a.versao = versao;
  return a;
}

#endif  // VESTRANO_VIGIA_TESTE_H_
