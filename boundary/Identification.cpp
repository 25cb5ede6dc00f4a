// The identification text that every build of the library file carries, naming the
// architecture it was built for. Nothing reads it: "used" keeps the compiler from dropping
// the text or its pointer, and the DLL's link names the pointer as a root of its section
// collection (boundary/CMakeLists.txt), which keeps the pointer and, through it, the text.
// The assembler name is the same on every architecture.

extern "C" {

__attribute__((used)) extern const char16_t VekIdentificationText[] =
#if defined(__aarch64__)
    u"VEK-Library-Identification-NativeA64-VEK aaaaaaaaaaaaaaaaaaaaaaaaaaaa";
#elif defined(_WIN64)
    u"VEK-Library-Identification-NativeX64-VEK aaaaaaaaaaaaaaaaaaaaaaaaaaaa";
#else
    u"VEK-Library-Identification-NativeX32-VEK aaaaaaaaaaaaaaaaaaaaaaaaaaaa";
#endif

__attribute__((used)) extern const char16_t* const VekIdentificationTextPointer asm("VekIdentificationTextPointer") =
    VekIdentificationText;
}

// Every text has the same length: 69 characters and the terminator.
static_assert(sizeof(VekIdentificationText) == 140);
