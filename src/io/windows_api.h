#pragma once
// The Windows API as the io room uses it: without the min and max macros that
// would break the standard library's, and without its rarely used parts.
#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
