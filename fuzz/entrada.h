#ifndef VESTRANO_FUZZ_ENTRADA_H_
#define VESTRANO_FUZZ_ENTRADA_H_

// Splits a fuzzer's input into texts at NUL bytes (a Windows argument never
// holds one).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> partes(const uint8_t* dados, size_t tamanho) {
  std::vector<std::string> r(1);
  for (size_t i = 0; i < tamanho; ++i) {
    if (dados[i] == 0)
      r.emplace_back();
    else
      r.back() += static_cast<char>(dados[i]);
  }
  return r;
}

#define EXIGIR(condicao) \
  do {                   \
    if (!(condicao)) __builtin_trap(); \
  } while (0)

#endif  // VESTRANO_FUZZ_ENTRADA_H_
