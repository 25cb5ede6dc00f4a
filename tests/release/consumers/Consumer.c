/* A host as a host team writes one against the unpacked package: the public header, the
 * import library, and the match decision and application-scoped digest compiled in. It calls
 * each binding export on a buffer of zeros and on one of 0xFF bytes (it wrote a digest when
 * both hold the same bytes) and prints
 *
 *   key HEX                the application key below
 *   NAME HEX               what the export wrote, or NAME untouched
 *   application NAME HEX   VekApplicationDigest under the key, for each digest written
 *   match accepted         the recommended policy on the derived set read twice
 *
 * so that a check compares the digests with VekHost's and the derived ones with another
 * HMAC. It prints through WriteFile only, so that it also builds without a C runtime. */
#include "VekApplicationDigest.h"
#include "VekMatchPolicy.h"
#include "VekNativeSupportX32.h"

void* __stdcall GetStdHandle(unsigned long which);
int __stdcall WriteFile(void* file, const void* data, unsigned long size, unsigned long* written, void* overlapped);
long __stdcall CoInitializeEx(void* reserved, unsigned long model);

#define STD_OUTPUT_HANDLE ((unsigned long)-11)
#define COINIT_MULTITHREADED 0

typedef void(__stdcall* Binding)(unsigned char* buffer);

static const struct {
    const char* Name;
    Binding Call;
} Bindings[VEK_BINDING_COUNT] = {
    {"GetBindingBios", GetBindingBios},         {"GetBindingHardDrive", GetBindingHardDrive},
    {"GetBindingMacAddress", GetBindingMacAddress}, {"GetBindingMotherBoard", GetBindingMotherBoard},
    {"GetBindingProcessor", GetBindingProcessor}, {"GetBindingUserName", GetBindingUserName},
    {"GetBindingVideo", GetBindingVideo},       {"GetBindingWindows", GetBindingWindows},
};

static const unsigned char Key[] = "an application key, one per application";

static void Say(const char* text) {
    unsigned long length = 0, written = 0;
    while (text[length] != 0) ++length;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, length, &written, 0);
}

static void SayHex(const unsigned char* bytes, unsigned long count) {
    static const char digits[] = "0123456789abcdef";
    char text[2 * 64 + 1];
    unsigned long i;
    for (i = 0; i < count && i < 64; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    text[2 * i] = 0;
    Say(text);
}

static void Read(VekBindingDigest set[VEK_BINDING_COUNT]) {
    int i, j;
    for (i = 0; i < VEK_BINDING_COUNT; ++i) {
        unsigned char zeros[32], ones[32];
        for (j = 0; j < 32; ++j) zeros[j] = 0x00, ones[j] = 0xFF;
        Bindings[i].Call(zeros);
        Bindings[i].Call(ones);
        set[i].Written = 1;
        for (j = 0; j < 32; ++j) {
            set[i].Digest[j] = zeros[j];
            if (zeros[j] != ones[j]) set[i].Written = 0;
        }
    }
}

/* Each written digest replaced by its application-scoped value; 0 if one was refused. */
static int Derive(VekBindingDigest set[VEK_BINDING_COUNT]) {
    int i;
    for (i = 0; i < VEK_BINDING_COUNT; ++i) {
        if (set[i].Written &&
            VekApplicationDigest(Key, sizeof Key - 1, set[i].Digest, set[i].Digest) != VEK_APPLICATION_DIGEST_WRITTEN)
            return 0;
    }
    return 1;
}

static int Run(void) {
    VekBindingDigest stored[VEK_BINDING_COUNT], current[VEK_BINDING_COUNT];
    VekMatchPolicy policy;
    VekMatchResult result;
    int i;
    /* The WMI exports use COM on the calling thread, which is the host's to initialise. */
    CoInitializeEx(0, COINIT_MULTITHREADED);
    Say("key ");
    SayHex(Key, sizeof Key - 1);
    Say("\r\n");
    Read(stored);
    for (i = 0; i < VEK_BINDING_COUNT; ++i) {
        Say(Bindings[i].Name);
        if (stored[i].Written) {
            Say(" ");
            SayHex(stored[i].Digest, 32);
            Say("\r\n");
        } else {
            Say(" untouched\r\n");
        }
    }
    Read(current);
    if (!Derive(stored) || !Derive(current)) {
        Say("an application digest was refused\r\n");
        return 1;
    }
    for (i = 0; i < VEK_BINDING_COUNT; ++i) {
        if (!stored[i].Written) continue;
        Say("application ");
        Say(Bindings[i].Name);
        Say(" ");
        SayHex(stored[i].Digest, 32);
        Say("\r\n");
    }
    if (VekRecommendedPolicy(stored, VEK_BINDING_COUNT, &policy) != 1 ||
        VekMatchDigests(stored, current, VEK_BINDING_COUNT, &policy, &result) != VEK_MATCH_ACCEPTED) {
        Say("match rejected\r\n");
        return 1;
    }
    Say("match accepted\r\n");
    return 0;
}

#ifdef _MSC_VER
/* Built without a C runtime: the entry point ends the process itself. */
void __stdcall ExitProcess(unsigned int code);
void ConsumerMain(void) { ExitProcess((unsigned int)Run()); }
#else
int main(void) { return Run(); }
#endif
