#include "boundary/ExportCall.h"

#include "boundary/Framing.h"

namespace vek {

void RunBindingExport(std::uint8_t* buffer, Collector collect) noexcept {
    if (buffer == nullptr) return;
    try {
        WriteBindingDigest(collect(), CallerBuffer(buffer, CallerBufferSize));
    } catch (...) {
        // The exports have no failure result: the buffer stays as it was.
    }
}

void RunDisplayExport(std::uint8_t* buffer, Collector collect) noexcept {
    if (buffer == nullptr) return;
    try {
        WriteDisplayBytes(collect(), CallerBuffer(buffer, CallerBufferSize));
    } catch (...) {
        // The exports have no failure result: the buffer stays as it was.
    }
}

}  // namespace vek
