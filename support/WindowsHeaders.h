#pragma once

// The one place that includes windows.h: lean, and without the min and max macros.
// Only the Windows side of the seam and the exports include it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
