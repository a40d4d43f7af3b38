#ifndef VESTRANO_PERFIL_PUBLICO_H_
#define VESTRANO_PERFIL_PUBLICO_H_

#include <string>
#include <string_view>

// A kiosk serves the public: what one customer types must never be offered
// to the next. Its browser profile is made to keep no form entries and no
// logins, and to offer no translation, before every start.

// What earlier versions let the browser keep of its customers, under the
// profile's "Default" folder: form entries and saved logins (with their
// counterparts for a signed-in account, which Chromium keeps apart), with
// their journals. Removed once per profile; cookies and site storage stay, as the
// service owns its session.
constexpr std::string_view kDadosGuardados[] = {
    "Web Data",         "Web Data-journal",         "Account Web Data",       "Account Web Data-journal",
    "Login Data",       "Login Data-journal",       "Login Data For Account", "Login Data For Account-journal",
};

// Our own file in the profile folder that says the first removal was done.
constexpr std::string_view kMarcaPublico = "Vestrano-publico";

// Preferences files larger than this are left alone (and said): a real one
// is tens or hundreds of KB, and one of this size already takes hundreds of
// MB to merge.
constexpr unsigned long long kLimitePreferencias = 16ull << 20;

// Makes the profile folder `pasta` public, unless a browser runs on it (the
// start will be handed to that browser: nothing is touched). Its
// Default\Preferences then holds the public values (preferencias.h),
// written only when one differs; the first time, and whenever they had to
// be written, the data of kDadosGuardados are removed; kMarcaPublico is
// written once the first time held. Gives the first failure's text,
// empty when all went well; a failure never keeps the kiosk from starting.
std::string tornarPerfilPublico(std::string_view pasta);

#endif  // VESTRANO_PERFIL_PUBLICO_H_
