#ifndef VESTRANO_PERFIL_PUBLICO_H_
#define VESTRANO_PERFIL_PUBLICO_H_

#include <string>
#include <string_view>
#include <vector>

#include "configuracao.h"
#include "preferencias.h"

// A kiosk serves the public: what one customer types must never be offered
// to the next, and no customer may leave the service for the PC or the
// web. Its browser profile is prepared for that before every start.

// The two files of a profile folder that Chromium reads its settings from,
// and keeps them in when it writes them back.
enum class ArquivoDoPerfil {
  preferencias,  // Default\Preferences: the profile's own
  estadoLocal,   // Local State, beside Default: the whole browser's
};

struct ValorDoPerfil {
  ArquivoDoPerfil arquivo;
  ValorFixo valor;
};

// What the public profile holds. The values behind Chromium's (and Edge's)
// enterprise policies, which it also honours from the profile's own files.
inline constexpr ValorDoPerfil kPerfilPublico[] = {
    // Nothing a customer types is kept, or offered to the next one.
    {ArquivoDoPerfil::preferencias, {"autofill.profile_enabled", "false"}},
    {ArquivoDoPerfil::preferencias, {"autofill.credit_card_enabled", "false"}},
    {ArquivoDoPerfil::preferencias, {"credentials_enable_service", "false"}},
    {ArquivoDoPerfil::preferencias, {"profile.password_manager_enabled", "false"}},
    {ArquivoDoPerfil::preferencias, {"translate.enabled", "false"}},
    {ArquivoDoPerfil::preferencias, {"history.saving_disabled", "true"}},
    // Each start shows the service at its own size: a zoom that a customer
    // left (Ctrl and +, Ctrl and the wheel), which Chromium keeps per site,
    // is not the next one's.
    {ArquivoDoPerfil::preferencias, {"partition.per_host_zoom_levels", "{}"}},
    // Pages and frames only of the service: every other site and every
    // browser page shows as blocked (images and scripts still load).
    {ArquivoDoPerfil::preferencias,
     {"policy.url_blocklist", R"(["*","chrome://*","edge://*","file://*","view-source:*","devtools://*"])"}},
    {ArquivoDoPerfil::preferencias, {"policy.url_allowlist", configuracao::hostsPermitidos}},
    // No file reaches the disk, no print dialog (with its "print to file"),
    // no window of another profile, no developer tools.
    {ArquivoDoPerfil::preferencias, {"download_restrictions", "3"}},  // every download blocked
    {ArquivoDoPerfil::preferencias, {"printing.enabled", "false"}},
    {ArquivoDoPerfil::preferencias, {"incognito.mode_availability", "1"}},  // incognito off
    {ArquivoDoPerfil::preferencias, {"devtools.availability", "2"}},        // never
    // A certificate warning cannot be passed: the store's network does not
    // get to read what customers send.
    {ArquivoDoPerfil::preferencias, {"ssl.error_override_allowed", "false"}},
    // No file dialog (a file field, open, save), which browses the disks and
    // starts programs; the task manager ends nothing.
    {ArquivoDoPerfil::estadoLocal, {"select_file_dialogs.allowed", "false"}},
    {ArquivoDoPerfil::estadoLocal, {"task_manager.end_process_enabled", "false"}},
    // One profile: no guest, no other person, and the browser opens on
    // Default whatever another profile a person's use left behind.
    {ArquivoDoPerfil::estadoLocal, {"profile.browser_guest_enabled", "false"}},
    {ArquivoDoPerfil::estadoLocal, {"profile.add_person_enabled", "false"}},
    {ArquivoDoPerfil::estadoLocal, {"profile.last_used", R"("Default")"}},
    {ArquivoDoPerfil::estadoLocal, {"profile.picker_availability_on_startup", "1"}},  // no profile picker
};

// The values of kPerfilPublico that `arquivo` holds, in the table's order.
// Inline, as the table: the fuzz target links no platform.
inline std::vector<ValorFixo> valoresDe(ArquivoDoPerfil arquivo) {
  std::vector<ValorFixo> valores;
  for (const ValorDoPerfil& v : kPerfilPublico)
    if (v.arquivo == arquivo) valores.push_back(v.valor);
  return valores;
}

// What earlier versions let the browser keep of its customers, under the
// profile's "Default" folder: form entries and saved logins (with their
// counterparts for a signed-in account, which Chromium keeps apart), the
// pages visited (history, visited links, the most visited, the address
// bar's shortcuts), each with its journal. Cookies and site storage stay, as
// the service owns its session.
constexpr std::string_view kDadosGuardados[] = {
    "Web Data",         "Web Data-journal",         "Account Web Data",       "Account Web Data-journal",
    "Login Data",       "Login Data-journal",       "Login Data For Account", "Login Data For Account-journal",
    "History",          "History-journal",          "Visited Links",          "Top Sites",
    "Top Sites-journal", "Shortcuts",               "Shortcuts-journal",
};

// Our own file in the profile folder that says the first removal was done.
constexpr std::string_view kMarcaPublico = "Vestrano-publico";

// Settings files larger than this are left alone (and said): a real
// Preferences is tens or hundreds of KB, a real Local State a few KB. At
// this size a merge takes under 2 s and about 360 MB, once, which a kiosk's
// PC can spare better than a profile left to keep what customers type; and
// the browser reads and parses the same file at each of its own starts.
constexpr unsigned long long kLimitePreferencias = 64ull << 20;

// Makes the profile folder `pasta` public, unless a browser runs on it (the
// start will be handed to that browser: nothing is touched). Each file of
// ArquivoDoPerfil then holds its values of kPerfilPublico, written only when
// one differs; the first time, and whenever a file had to be written, the
// data of kDadosGuardados are removed; kMarcaPublico is written once the
// first time held. Gives the first failure's text, empty when all went
// well; a failure never keeps the kiosk from starting.
std::string tornarPerfilPublico(std::string_view pasta);

#endif  // VESTRANO_PERFIL_PUBLICO_H_
