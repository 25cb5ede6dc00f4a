// The main job: loads the library of its own architecture as a host application does, calls
// every export and prints one line each. Every export runs twice, on a buffer of zeros and on
// one of 0xFF bytes: a byte that differs between the two was not written, so an untouched
// buffer is told apart from any result.

#include <cstdio>
#include <string>

#include "support/ExportTable.h"
#include "support/WindowsHeaders.h"

#include <objbase.h>

namespace {

using Export = void(__stdcall*)(unsigned char*);

std::string Escaped(const unsigned char* bytes, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out;
}

std::string Describe(const vek::ExportEntry& info, Export function) {
    unsigned char zeros[32] = {};
    unsigned char ones[32];
    for (unsigned char& b : ones) b = 0xFF;
    function(zeros);
    function(ones);

    int written = 0;  // the written bytes form a prefix of the buffer
    while (written < 32 && zeros[written] == ones[written]) ++written;
    if (written == 0) return "left the buffer untouched";
    if (info.Binding) {
        if (written != 32) return std::string("wrote ").append(std::to_string(written)).append(" bytes, not a digest");
        std::string hex;
        char pair[3];
        for (unsigned char b : zeros) {
            std::snprintf(pair, sizeof pair, "%02x", b);
            hex += pair;
        }
        return hex;
    }
    return std::string("\"")
        .append(Escaped(zeros, written))
        .append("\" (")
        .append(std::to_string(written))
        .append(" bytes)");
}

}  // namespace

int main() {
    const HMODULE library = LoadLibraryA(VEK_LIBRARY_FILE);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", VEK_LIBRARY_FILE, GetLastError());
        return 1;
    }
    // The WMI exports use COM on the calling thread, which is the host's to initialise.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    int missing = 0;
    for (const vek::ExportEntry& info : vek::ExportTable) {
        const auto function = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(library, info.Name)));
        if (function == nullptr) {
            std::printf("%2d %-24s not exported\n", info.Ordinal, info.Name);
            ++missing;
            continue;
        }
        std::printf("%2d %-24s %s\n", info.Ordinal, info.Name, Describe(info, function).c_str());
    }

    if (SUCCEEDED(com)) CoUninitialize();
    FreeLibrary(library);
    return missing == 0 ? 0 : 1;
}
