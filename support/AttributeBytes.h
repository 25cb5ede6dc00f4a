#pragma once

#include <cstdint>
#include <vector>

namespace vek {

// The raw bytes of one machine attribute, as one collector hands them to an export.
// Any byte value may occur; a terminator belongs to it only where the collector says so.
using AttributeBytes = std::vector<std::uint8_t>;

}  // namespace vek
