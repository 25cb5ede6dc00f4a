#include "fakes/FakeRegistryPlatform.h"

#include <algorithm>

#include "fakes/FailurePoints.h"

namespace vek::fake {

namespace {
RegistryPlatform state;
// A key's handle is this plus its open's place in `opened`, so that a query knows its key.
constexpr platform::RegistryKey FirstKey = 0x4000;
// The handles of the keys open now.
std::vector<platform::RegistryKey> open;

const std::string* PathOf(platform::RegistryKey key) {
    if (std::find(open.begin(), open.end(), key) == open.end()) return nullptr;
    return &state.opened[key - FirstKey];
}
}  // namespace

RegistryPlatform& Registry() { return state; }
void ResetRegistry() {
    state = RegistryPlatform();
    open.clear();
}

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

using fake::Registry;

RegistryKey OpenLocalMachineKey(const char* path, std::uint32_t access) {
    fake::FakeCall call;
    auto& s = Registry();
    s.opened.emplace_back(path);
    s.access.push_back(access);
    if (call.Fails("RegOpenKeyExA", path) || s.keys.count(path) == 0) return NoRegistryKey;
    ++s.openKeys;
    const RegistryKey key = fake::FirstKey + (s.opened.size() - 1);
    fake::open.push_back(key);
    return key;
}

long QueryRegistryValue(RegistryKey key, const char* valueName, std::uint32_t* type, std::uint8_t* data,
                        std::uint32_t* size) {
    fake::FakeCall call;
    auto& s = Registry();
    const std::string* path = fake::PathOf(key);
    s.queries.push_back({path ? *path : std::string(), valueName, *size});
    if (call.Fails("RegQueryValueExA", valueName)) return fake::ErrorAccessDenied;  // nothing written
    if (path == nullptr) return 6;                                                  // ERROR_INVALID_HANDLE
    if (const auto failure = s.failures.find(valueName); failure != s.failures.end()) return failure->second;
    if (auto scripted = s.answers.find({*path, valueName}); scripted != s.answers.end() && !scripted->second.empty()) {
        const fake::RegistryAnswer answer = scripted->second.front();
        scripted->second.erase(scripted->second.begin());
        if (data != nullptr)
            std::copy_n(answer.written.begin(), std::min<std::size_t>(answer.written.size(), *size), data);
        *size = answer.reportedSize;
        return answer.result;
    }
    const auto& values = s.keys.at(*path);
    const auto found = values.find(valueName);
    if (found == values.end()) return fake::ErrorFileNotFound;
    const fake::RegistryValue& value = found->second;
    const auto needed = static_cast<std::uint32_t>(value.Data.size());
    if (type != nullptr) *type = value.Type;
    if (data == nullptr || *size < needed) {
        *size = needed;
        return data == nullptr ? RegistryValueFound : ErrorMoreData;
    }
    std::copy(value.Data.begin(), value.Data.end(), data);
    *size = needed;
    return RegistryValueFound;
}

void CloseRegistryKey(RegistryKey key) {
    const fake::FakeCall call;
    auto& s = Registry();
    const auto found = std::find(fake::open.begin(), fake::open.end(), key);
    if (found == fake::open.end()) {
        ++s.closedUnknown;
        return;
    }
    fake::open.erase(found);
    --s.openKeys;
}

}  // namespace vek::platform
