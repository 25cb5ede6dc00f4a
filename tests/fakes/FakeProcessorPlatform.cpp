#include "fakes/FakeProcessorPlatform.h"

#include <algorithm>
#include <cstring>

#include "fakes/FailurePoints.h"

namespace vek::fake {

namespace {
ProcessorPlatform state;
constexpr platform::ProcessorKey TheKey = 0x4000;
}  // namespace

ProcessorPlatform& Processor() { return state; }
void ResetProcessor() { state = ProcessorPlatform(); }

RegistryValue Qword(std::uint64_t value) {
    RegistryValue v{platform::RegistryQword, {}};
    for (int i = 0; i < 8; ++i) v.Data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return v;
}

RegistryValue Text(const std::string& text) {
    RegistryValue v{platform::RegistryText, std::vector<std::uint8_t>(text.begin(), text.end())};
    v.Data.push_back(0);
    return v;
}

}  // namespace vek::fake

namespace vek::platform {

// The instruction cannot fail: no failure point.
CpuidResult ReadCpuid(std::uint32_t leaf) {
    const fake::FakeCall call;
    auto& s = fake::Processor();
    s.asked.push_back(leaf);
    const auto found = s.leaves.find(leaf);
    return found == s.leaves.end() ? s.unscripted : found->second;
}

ProcessorKey OpenProcessorKey(const char* path, std::uint32_t access) {
    fake::FakeCall call;
    auto& s = fake::Processor();
    s.opened.emplace_back(path);
    s.access.push_back(access);
    if (call.Fails("RegOpenKeyExA", path) || s.keyPath != path) return NoProcessorKey;
    ++s.openKeys;
    return fake::TheKey;
}

long QueryProcessorValue(ProcessorKey key, const char* valueName, std::uint32_t* type, std::uint8_t* data,
                         std::uint32_t* size) {
    fake::FakeCall call;
    auto& s = fake::Processor();
    s.queried.emplace_back(valueName);
    s.offered.push_back(*size);
    if (call.Fails("RegQueryValueExA", valueName)) return 5;  // ERROR_ACCESS_DENIED, nothing written
    if (key != fake::TheKey || s.openKeys == 0) return 6;     // ERROR_INVALID_HANDLE
    if (const auto failure = s.failures.find(valueName); failure != s.failures.end()) return failure->second;
    const auto found = s.values.find(valueName);
    if (found == s.values.end()) return fake::ErrorFileNotFound;
    const fake::RegistryValue& value = found->second;
    const auto needed = static_cast<std::uint32_t>(value.Data.size());
    *type = value.Type;
    if (data == nullptr || *size < needed) {
        *size = needed;
        return data == nullptr ? ProcessorValueFound : ProcessorValueMoreData;
    }
    std::copy(value.Data.begin(), value.Data.end(), data);
    *size = needed;
    return ProcessorValueFound;
}

void CloseProcessorKey(ProcessorKey key) {
    const fake::FakeCall call;
    auto& s = fake::Processor();
    if (key != fake::TheKey || s.openKeys == 0) {
        ++s.closedUnknown;
        return;
    }
    --s.openKeys;
}

}  // namespace vek::platform
