#ifndef VESTRANO_PREFERENCIAS_H_
#define VESTRANO_PREFERENCIAS_H_

#include <string>
#include <string_view>

// A Chromium profile's Preferences file (JSON) made public: the browser
// keeps no form entries, offers no password saving and no translation. Pure:
// bytes in, bytes out.

// The values set, each false, by their dotted paths.
constexpr std::string_view kPreferenciasPublicas[] = {
    "autofill.profile_enabled",
    "autofill.credit_card_enabled",
    "credentials_enable_service",
    "profile.password_manager_enabled",
    "translate.enabled",
};

// Nesting this deep is no Preferences file: Chromium's own reader refuses
// it (it reads 199 levels), and a reader that recursed would run out of stack.
constexpr int kProfundidadeMaxima = 200;

struct PreferenciasPublicas {
  bool mudou = false;  // whether `texto` differs from what came in, and is to be written
  std::string texto;   // the file's new bytes (compact JSON); empty when nothing changed
};

// `conteudo` with the public values merged in: every other key keeps its
// value; where a value is already false nothing changes. A text that is
// not a JSON object (the empty text of an absent file included) gives a
// file of these values alone: Chromium would reset such a file anyway.
PreferenciasPublicas tornarPublicas(std::string_view conteudo);

#endif  // VESTRANO_PREFERENCIAS_H_
