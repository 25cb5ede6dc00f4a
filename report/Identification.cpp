#include "report/Identification.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace vek::report {
namespace {

constexpr std::string_view IdentificationMarker = "VEK-Library-Identification-";

}  // namespace

std::optional<std::string> FindIdentificationText(std::span<const std::uint8_t> file) {
    std::vector<std::uint8_t> marker;
    for (char c : IdentificationMarker) {
        marker.push_back(static_cast<std::uint8_t>(c));
        marker.push_back(0);
    }
    const auto found = std::search(file.begin(), file.end(), marker.begin(), marker.end());
    if (found == file.end()) return std::nullopt;
    std::string text;
    for (auto at = found; at + 1 < file.end(); at += 2) {
        if (at[0] == 0 && at[1] == 0) return text;
        if (at[1] != 0 || at[0] >= 0x80) return std::nullopt;  // the text is plain ASCII
        text += static_cast<char>(at[0]);
    }
    return std::nullopt;  // no terminator before the end of the file
}

}  // namespace vek::report
