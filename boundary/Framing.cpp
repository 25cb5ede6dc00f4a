#include "boundary/Framing.h"

#include <algorithm>

#include "boundary/LibraryDigest.h"

namespace vek {

void WriteBindingDigest(const AttributeBytes& bytes, CallerBuffer buffer) {
    if (bytes.empty()) return;
    Sha256Digest(bytes.data(), bytes.size(), buffer.data());
}

void WriteDisplayBytes(const AttributeBytes& bytes, CallerBuffer buffer) {
    if (bytes.empty() || bytes.size() > buffer.size()) return;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
}

}  // namespace vek
