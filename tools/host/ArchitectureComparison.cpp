#include "tools/host/ArchitectureComparison.h"

#include <cstdio>
#include <sstream>

#include "support/WindowsHeaders.h"

namespace vek::host {
namespace {

constexpr int OwnBits = 8 * sizeof(void*);

// Closes a handle of the child's start-up on every path.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() { Close(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE* Out() { return &handle_; }
    HANDLE Get() const { return handle_; }
    void Close() {
        if (handle_ != nullptr) CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// The child's standard output, whole, and its exit code; false when it could not be run.
bool RunChild(const char* host, std::string& output, DWORD& exitCode) {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    OwnedHandle reading, writing;
    if (!CreatePipe(reading.Out(), writing.Out(), &inheritable, 0)) return false;
    SetHandleInformation(reading.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writing.Get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string commandLine = std::string("\"") + host + "\" --raw";
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        return false;
    }
    const OwnedHandle process(child.hProcess), thread(child.hThread);
    writing.Close();  // the child holds the only writing end now, so its exit ends the reads

    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(reading.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0) output.append(chunk, got);
    WaitForSingleObject(process.Get(), INFINITE);
    return GetExitCodeProcess(process.Get(), &exitCode) != FALSE;
}

bool ParseHex(const std::string& text, std::array<std::uint8_t, 32>& bytes) {
    if (text.size() != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + 2 * i, "%2x", &value) != 1) return false;
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    return true;
}

// The results in the raw text, by the export table's order; an export that the text does
// not give stays "not exported" and cannot compare equal to a result.
Outcomes ParseRawResults(const std::string& text, std::string& library, int& bits) {
    Outcomes outcomes{};
    std::istringstream lines(text);
    std::string line, word;
    std::getline(lines, line);
    std::istringstream(line) >> word >> library >> bits;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int ordinal = 0;
        std::string zeros, ones;
        if (!(fields >> ordinal >> zeros)) continue;
        for (std::size_t i = 0; i < std::size(ExportTable); ++i) {
            if (ExportTable[i].Ordinal != ordinal || zeros == "-") continue;
            Outcome outcome;
            outcome.Exported = fields >> ones && ParseHex(zeros, outcome.Zeros) && ParseHex(ones, outcome.Ones);
            if (outcome.Exported) outcomes[i] = outcome;
        }
    }
    return outcomes;
}

// Short enough for a line of 100 columns: 12 columns of indent and label, then at most 81.
std::string Summary(const Outcome& outcome) {
    if (!outcome.Exported) return "no result";
    const int written = WrittenLength(outcome);
    if (written == 0) return "left the buffer untouched";
    return std::string("wrote ")
        .append(std::to_string(written))
        .append(" bytes: ")
        .append(Hex(outcome.Zeros.data(), static_cast<std::size_t>(written)));
}

}  // namespace

Outcome CallExport(ExportFunction function) {
    Outcome outcome;
    outcome.Exported = true;
    outcome.Zeros.fill(0x00);
    outcome.Ones.fill(0xFF);
    function(outcome.Zeros.data());
    function(outcome.Ones.data());
    return outcome;
}

int WrittenLength(const Outcome& outcome) {
    int written = 0;
    while (written < 32 && outcome.Zeros[written] == outcome.Ones[written]) ++written;
    return written;
}

std::string Hex(const std::uint8_t* bytes, std::size_t length) {
    std::string out;
    char pair[3];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        out += pair;
    }
    return out;
}

std::string RawResults(const Outcomes& outcomes) {
    std::string text = std::string("library ") + VEK_LIBRARY_FILE + " " + std::to_string(OwnBits) + "\n";
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        text += std::to_string(ExportTable[i].Ordinal);
        const Outcome& outcome = outcomes[i];
        if (outcome.Exported) {
            text.append(" ").append(Hex(outcome.Zeros.data(), 32)).append(" ").append(Hex(outcome.Ones.data(), 32));
            text += "\n";
        } else {
            text += " -\n";
        }
    }
    return text;
}

bool CompareWithOtherHost(const char* host, const Outcomes& own) {
    std::string output;
    DWORD exitCode = 0;
    if (!RunChild(host, output, exitCode)) {
        std::printf("\ncannot run %s (error %lu)\n", host, GetLastError());
        return false;
    }
    std::string library = "the other library";
    int bits = 0;
    const Outcomes other = ParseRawResults(output, library, bits);
    std::printf("\n%s (%d-bit), the same bytes as %s?\n", library.c_str(), bits, VEK_LIBRARY_FILE);

    bool equal = true;
    for (std::size_t i = 0; i < own.size(); ++i) {
        const ExportEntry& info = ExportTable[i];
        if (own[i].Exported && own[i] == other[i]) {
            std::printf("%2d %-24s equal\n", info.Ordinal, info.Name);
            continue;
        }
        equal = false;
        std::printf("%2d %-24s differs\n", info.Ordinal, info.Name);
        std::printf("      %2d-bit: %s\n", OwnBits, Summary(own[i]).c_str());
        std::printf("      %2d-bit: %s\n", bits, Summary(other[i]).c_str());
    }
    if (exitCode != 0) std::printf("%s --raw ended with exit code %lu\n", host, exitCode);
    return equal && exitCode == 0;
}

}  // namespace vek::host
