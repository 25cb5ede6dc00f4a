#include "tools/common/ArchitectureComparison.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "report/ReportText.h"
#include "tools/common/ChildProcess.h"

namespace vek::host {
namespace {

constexpr int OwnBits = 8 * sizeof(void*);

bool ParseHex(const std::string& text, std::array<std::uint8_t, 32>& bytes) {
    const std::optional<std::vector<std::uint8_t>> parsed = report::BytesFromHex(text);
    if (!parsed || parsed->size() != bytes.size()) return false;
    std::copy(parsed->begin(), parsed->end(), bytes.begin());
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
        .append(report::Hex(WrittenBytes(outcome)));
}

// The architecture a library's file name ends with ("X32", "X64", "A64"): bits alone cannot
// tell the ARM64 library from the x64 one.
std::string ArchitectureOf(const std::string& library) {
    const std::string suffix = ".dll";
    if (library.size() < suffix.size() + 3 ||
        library.compare(library.size() - suffix.size(), suffix.size(), suffix) != 0)
        return library;
    return library.substr(library.size() - suffix.size() - 3, 3);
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

std::span<const std::uint8_t> WrittenBytes(const Outcome& outcome) {
    return std::span(outcome.Zeros).first(static_cast<std::size_t>(WrittenLength(outcome)));
}

std::string RawResults(const Outcomes& outcomes) {
    std::string text = std::string("library ") + VEK_LIBRARY_FILE + " " + std::to_string(OwnBits) + "\n";
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        text += std::to_string(ExportTable[i].Ordinal);
        const Outcome& outcome = outcomes[i];
        if (outcome.Exported) {
            text.append(" ").append(report::Hex(outcome.Zeros)).append(" ").append(report::Hex(outcome.Ones));
            text += "\n";
        } else {
            text += " -\n";
        }
    }
    return text;
}

bool CompareWithOtherHost(const char* host, const Outcomes& own) {
    const tools::ChildRun run = tools::RunChild(host, {"--raw"});
    if (!run.Ran) {
        std::printf("\ncannot run %s (error %lu)\n", host, run.Error);
        return false;
    }
    std::string library = "the other library";
    int bits = 0;
    const Outcomes other = ParseRawResults(run.Output, library, bits);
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
        std::printf("      %s: %s\n", ArchitectureOf(VEK_LIBRARY_FILE).c_str(), Summary(own[i]).c_str());
        std::printf("      %s: %s\n", ArchitectureOf(library).c_str(), Summary(other[i]).c_str());
    }
    if (run.ExitCode != 0) std::printf("%s --raw ended with exit code %lu\n", host, run.ExitCode);
    return equal && run.ExitCode == 0;
}

}  // namespace vek::host
