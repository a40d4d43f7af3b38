// A file of the core for the wall's tests (muro_*, CMakeLists.txt): it
// includes the header that its test names, and nothing else.

#include VESTRANO_SONDA

int muroSonda() { return 0; }
