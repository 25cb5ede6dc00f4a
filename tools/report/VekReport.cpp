// The report program, shipped beside the DLL for the people who support its hosts. For each
// export it shows the exact bytes that enter the digest, collected in this process by the
// very code the DLL is built from, with their parts (the WMI properties, the adapters, the
// drive and method of the serial) and flags, and what the export itself wrote. It checks
// that the digest of those bytes is what the export wrote; a mismatch is shown loudly and
// makes the exit status 1.
//
//   VekReport [--json FILE] [--other HOST]
//                                 the raw view; the report as JSON in FILE; then, with the
//                                 other architecture's host program at HOST, whether its
//                                 library gives the same bytes ("equal") or what differs
//   VekReport --compare A B       what differs between two JSON reports (exit 0, 1 or 2)
//             [--policy P [--bindings NAMES]]
//                                 and whether match policy P accepts B as A's machine

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/Identification.h"
#include "report/RawView.h"
#include "report/ReportEntry.h"
#include "report/ReportWriter.h"
#include "support/ExportTable.h"
#include "support/WindowsHeaders.h"
#include "tools/common/ArchitectureComparison.h"
#include "tools/report/CompareCommand.h"
#include "tools/report/ReportCollection.h"

#include <objbase.h>
#include <winver.h>

namespace {

using vek::report::Bytes;
using Export = vek::host::ExportFunction;

using vek::host::Outcome;

constexpr char LibraryName[] = VEK_LIBRARY_FILE;  // the library of this build's architecture

std::optional<Bytes> Written(const Outcome& outcome) {
    const std::span<const std::uint8_t> written = vek::host::WrittenBytes(outcome);
    if (written.empty()) return std::nullopt;
    return Bytes(written.begin(), written.end());
}

// FileVersion of the version resource, as a.b.c.d; nothing when the file has none.
std::optional<std::string> FileVersion(const std::string& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof *fixed) {
        return std::nullopt;
    }
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

vek::report::LibraryFile DescribeLibrary(HMODULE library) {
    vek::report::LibraryFile file;
    file.Name = LibraryName;
    char path[MAX_PATH] = {};
    if (GetModuleFileNameA(library, path, MAX_PATH) == 0) return file;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    file.Size = bytes.size();
    file.Version = FileVersion(path);
    file.Identification = vek::report::FindIdentificationText(bytes);
    return file;
}

// Keeps COM initialised on this thread for the WMI collections and exports, as a host does.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};

int Report(const char* jsonPath, const char* otherHost) {
    const HMODULE library = LoadLibraryA(LibraryName);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", LibraryName, GetLastError());
        return 1;
    }
    int status = 0;
    vek::host::Outcomes outcomes{};
    {
        const ComApartment com;
        std::vector<vek::report::ExportRecord> exports;
        for (std::size_t i = 0; i < std::size(vek::ExportTable); ++i) {
            const vek::ExportEntry& entry = vek::ExportTable[i];
            const auto function =
                reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(library, entry.Name)));
            if (function == nullptr) {
                std::fprintf(stderr, "%s does not export %s\n", LibraryName, entry.Name);
                status = 1;
                continue;
            }
            // Each export runs on a buffer of zeros and on one of 0xFF bytes (see CallExport).
            outcomes[i] = vek::host::CallExport(function);
            vek::report::Collected collected = vek::report::CollectForReport(entry);
            exports.push_back(
                vek::report::BuildExport(entry, collected.Raw, Written(outcomes[i]), std::move(collected.Parts)));
        }
        const vek::report::Report report = vek::report::NewReport(
            DescribeLibrary(library), vek::report::UtcTimeText(std::time(nullptr)), std::move(exports));
        std::fputs(vek::report::RawView(report).c_str(), stdout);
        if (!vek::report::AllConsistent(report)) {
            std::fputs("\n!!! MISMATCH: an export's result is not what its raw bytes give (see above)\n", stdout);
            std::fputs("an export's result is not what its raw bytes give\n", stderr);
            status = 1;
        }
        if (jsonPath != nullptr) {
            std::ofstream out(jsonPath, std::ios::binary);
            out << vek::report::ReportFileText(report);
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", jsonPath);
                status = 2;
            }
        }
    }
    FreeLibrary(library);
    if (otherHost != nullptr) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        if (!vek::host::CompareWithOtherHost(otherHost, outcomes) && status == 0) status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (!args.empty() && args[0] == "--compare") {
            const vek::report::CompareRun run = vek::report::RunCompareCommand(args);
            std::fputs(run.Output.c_str(), stdout);
            std::fputs(run.Error.c_str(), stderr);
            return run.Status;
        }
        const char* jsonPath = nullptr;
        const char* otherHost = nullptr;
        for (std::size_t i = 0; i < args.size(); i += 2) {
            if (i + 1 < args.size() && args[i] == "--json" && jsonPath == nullptr) {
                jsonPath = argv[i + 2];
            } else if (i + 1 < args.size() && args[i] == "--other" && otherHost == nullptr) {
                otherHost = argv[i + 2];
            } else {
                std::fprintf(stderr, "usage: VekReport [--json FILE] [--other HOST] | %s\n", vek::report::CompareUsage);
                return 2;
            }
        }
        return Report(jsonPath, otherHost);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VekReport: %s\n", e.what());
        return 2;
    }
}
