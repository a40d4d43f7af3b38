#ifndef VESTRANO_PRIVADO_WINDOWS_H_
#define VESTRANO_PRIVADO_WINDOWS_H_

// This folder's headers are its own. Its include folder is given to nothing
// else; this stops a file that reaches one by a path of its own
// ("windows/sistema_windows.h") too. Its targets define the name.

#ifndef VESTRANO_PLATAFORMA_WINDOWS
#error "a header of app_windows/windows/, for that folder's files alone (docs/arquitetura.md, the floors)"
#endif

#endif  // VESTRANO_PRIVADO_WINDOWS_H_
