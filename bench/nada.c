/* The stand-in browser of the benchmark: ends at once. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void entrada(void) { ExitProcess(0); }
