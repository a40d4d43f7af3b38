#ifndef VESTRANO_TEXTO_H_
#define VESTRANO_TEXTO_H_

#include <string>
#include <string_view>

// Texts are UTF-8 inside the launcher and UTF-16 at the Windows boundary.
// Both conversions replace what cannot be decoded (an unpaired surrogate, a
// malformed UTF-8 sequence) with U+FFFD; they never fail.
std::u16string paraUtf16(std::string_view utf8);
std::string paraUtf8(std::u16string_view utf16);

// Reads the code point at `i` and moves `i` past it; U+FFFD for a malformed
// sequence, of which one byte is consumed.
char32_t lerCodigo(std::string_view utf8, size_t& i);
void anexarCodigo(std::string& utf8, char32_t c);

// Unicode's simple lower-case mapping, code point by code point (no special
// casing, so the length in code points never changes).
char32_t minuscula(char32_t c);
std::string minusculas(std::string_view utf8);

// Unicode's White_Space property, and trimming by it at both ends.
bool ehEspaco(char32_t c);
std::string_view aparar(std::string_view utf8);

#endif  // VESTRANO_TEXTO_H_
