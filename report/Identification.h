#pragma once

// The identification text a library file carries, for the report's header.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vek::report {

// The identification text in the library file's bytes: the UTF-16 text that begins with the
// library's marker, up to its terminator, as ASCII.
std::optional<std::string> FindIdentificationText(std::span<const std::uint8_t> file);

}  // namespace vek::report
