/* The declarations of <string.h> that the host's C sources use, for the MSVC-style builds:
 * there is no Windows SDK or C runtime here (NoRuntime.c defines them). */
#ifndef VEK_CONSUMER_STRING_H
#define VEK_CONSUMER_STRING_H
#include <stddef.h>
void* memset(void* target, int value, size_t count);
void* memcpy(void* target, const void* source, size_t count);
int memcmp(const void* left, const void* right, size_t count);
#endif
