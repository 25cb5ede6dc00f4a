// The identification text that every build of the library file carries. Nothing reads it;
// "used" keeps the compiler and the linker from dropping the text or its pointer.

extern "C" {

__attribute__((used)) extern const char16_t VekIdentificationText[] =
    u"VEK-Library-Identification-NativeX32-VEK aaaaaaaaaaaaaaaaaaaaaaaaaaaa";

__attribute__((used)) extern const char16_t* const VekIdentificationTextPointer = VekIdentificationText;
}

static_assert(sizeof(VekIdentificationText) == 140);
