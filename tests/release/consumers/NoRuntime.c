/* What a compiler may call for a loop or a structure copy, for the MSVC-style builds, which
 * link no C runtime (there is none for that ABI here); the match decision calls two of them. */
#include <string.h>

#pragma function(memset, memcpy, memcmp)

void* memset(void* target, int value, size_t count) {
    volatile unsigned char* bytes = (volatile unsigned char*)target;
    while (count-- > 0) *bytes++ = (unsigned char)value;
    return target;
}

void* memcpy(void* target, const void* source, size_t count) {
    volatile unsigned char* to = (volatile unsigned char*)target;
    const unsigned char* from = (const unsigned char*)source;
    while (count-- > 0) *to++ = *from++;
    return target;
}

int memcmp(const void* left, const void* right, size_t count) {
    const unsigned char *a = (const unsigned char*)left, *b = (const unsigned char*)right;
    for (; count > 0; --count, ++a, ++b)
        if (*a != *b) return *a < *b ? -1 : 1;
    return 0;
}
