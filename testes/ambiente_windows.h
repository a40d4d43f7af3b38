#ifndef VESTRANO_AMBIENTE_WINDOWS_H_
#define VESTRANO_AMBIENTE_WINDOWS_H_

// An environment block for CreateProcessW, made from this process's own with
// some variables set or removed: the helpers of the tests and of the
// benchmark use it to give a child the folders of their choosing.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <map>
#include <string>

class AmbienteWindows {
 public:
  AmbienteWindows() {
    const wchar_t* bloco = GetEnvironmentStringsW();
    for (const wchar_t* p = bloco; *p; p += wcslen(p) + 1) {
      const std::wstring linha = p;
      const size_t igual = linha.find(L'=', 1);  // "=C:=C:\x" names the variable "=C:"
      if (igual != std::wstring::npos) linhas_[chave(linha.substr(0, igual))] = linha;
    }
    FreeEnvironmentStringsW(const_cast<wchar_t*>(bloco));
  }

  // `atribuicao` is "NAME=value".
  void definir(const std::wstring& atribuicao) {
    linhas_[chave(atribuicao.substr(0, atribuicao.find(L'=')))] = atribuicao;
  }
  void remover(const std::wstring& nome) { linhas_.erase(chave(nome)); }

  // The block, for CREATE_UNICODE_ENVIRONMENT.
  std::wstring bloco() const {
    std::wstring r;
    for (const auto& [nome, linha] : linhas_) r += linha + L'\0';
    return r + L'\0';
  }

 private:
  // Windows names ignore case.
  static std::wstring chave(std::wstring nome) {
    for (wchar_t& c : nome) c = static_cast<wchar_t>(towupper(c));
    return nome;
  }
  std::map<std::wstring, std::wstring> linhas_;
};

#endif  // VESTRANO_AMBIENTE_WINDOWS_H_
