/* How the Tolvex3D libraries mark what a host may link against. They build
 * with hidden visibility, so a function or type is part of the binary
 * interface only when its declaration in these headers carries TOLVEX3D_API.
 * The same mark serves the library that defines a symbol and the host that
 * uses it: on ELF both only need the symbol to be visible. */
#pragma once

#if defined(__GNUC__)
#define TOLVEX3D_API __attribute__((visibility("default")))
#else
#define TOLVEX3D_API
#endif
