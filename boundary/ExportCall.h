#pragma once

#include <cstdint>

#include "support/AttributeBytes.h"

namespace vek {

using Collector = AttributeBytes (*)();

// The whole body of a binding export: collect, then write the digest. A null buffer, an
// empty sequence or any exception leaves the caller's buffer untouched; nothing escapes.
void RunBindingExport(std::uint8_t* buffer, Collector collect) noexcept;

// The whole body of a display export: collect, then copy the value (at most 32 bytes).
void RunDisplayExport(std::uint8_t* buffer, Collector collect) noexcept;

}  // namespace vek
