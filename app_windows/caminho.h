#ifndef VESTRANO_CAMINHO_H_
#define VESTRANO_CAMINHO_H_

#include <initializer_list>
#include <string>
#include <string_view>

// Windows path rules, lexically: nothing here touches the file system.

// Cleans a path: "/" becomes "\", doubled separators go, "." elements go,
// ".." takes away the element before it (a rooted path never climbs above its
// root; a relative one keeps the ".." it cannot resolve), no trailing
// separator but a root's. A drive ("C:") or a share ("\\server\share") prefix
// stays as it is. An empty path, or one that cleans to nothing, gives ".".
std::string limparCaminho(std::string_view caminho);

// Joins the non-empty parts with "\" and cleans the result; all parts empty
// give the empty text.
std::string juntarCaminho(std::initializer_list<std::string_view> partes);

#endif  // VESTRANO_CAMINHO_H_
