// The ARM64 DLL's processor signature under an arm64 Wine. Wine keeps neither MIDR_EL1 ("CP
// 4000") nor the processor's name in processor 0's key, so each case writes there what ARM64
// Windows machines keep, calls the export, and compares with the standard SHA-256 of the
// bytes written out by hand; the key is put back as it was afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Library.h"

namespace vek::wine {
namespace {

constexpr const char* ProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

struct Value {
    DWORD type;
    std::vector<std::uint8_t> data;
};

// The key, opened for writing, with the two values as they were before the test, restored
// (or deleted again) when it ends. Without /sys Wine makes no key for processor 0: then it is
// made here, volatile as its parent, and deleted at the end.
class ProcessorKeyValues {
public:
    ProcessorKeyValues() {
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, ProcessorKey, 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, &disposition),
                  ERROR_SUCCESS);
        created_ = disposition == REG_CREATED_NEW_KEY;
        for (auto& [name, value] : saved_) value = Read(name);
    }
    ~ProcessorKeyValues() {
        if (key_ == nullptr) return;
        for (const auto& [name, value] : saved_) Write(name, value);
        RegCloseKey(key_);
        if (created_) EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ProcessorKey), ERROR_SUCCESS);
    }
    ProcessorKeyValues(const ProcessorKeyValues&) = delete;
    ProcessorKeyValues& operator=(const ProcessorKeyValues&) = delete;

    void Write(const char* name, const std::optional<Value>& value) {
        if (!value) {
            const LONG status = RegDeleteValueA(key_, name);
            EXPECT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << name << ": " << status;
            return;
        }
        EXPECT_EQ(RegSetValueExA(key_, name, 0, value->type, value->data.data(), static_cast<DWORD>(value->data.size())),
                  ERROR_SUCCESS)
            << name;
    }

private:
    std::optional<Value> Read(const char* name) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExA(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
        Value value{type, std::vector<std::uint8_t>(size)};
        EXPECT_EQ(RegQueryValueExA(key_, name, nullptr, &type, value.data.data(), &size), ERROR_SUCCESS);
        value.data.resize(size);
        return value;
    }

    HKEY key_ = nullptr;
    bool created_ = false;
    std::pair<const char*, std::optional<Value>> saved_[2] = {{"CP 4000", {}}, {"ProcessorNameString", {}}};
};

Value Qword(std::uint64_t v) {
    Value value{REG_QWORD, {}};
    for (int i = 0; i < 8; ++i) value.data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return value;
}

// REG_SZ data as the registry holds it: the text and its terminating zero byte.
Value Text(const std::string& text) {
    Value value{REG_SZ, std::vector<std::uint8_t>(text.begin(), text.end())};
    value.data.push_back(0);
    return value;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct Case {
    const char* what;
    std::optional<Value> mainId, name;
    std::string signature;  // empty: the export writes nothing
};

// A name of 150 bytes, beyond the first read's 128.
const std::string LongName = "Vendor(R) Processor Name That Runs On Well Past The First Read Of The Registry Value " +
                             std::string(66, 'x');

const Case Cases[] = {
    {"Snapdragon X Elite", Qword(0x511F0011), Text("Snapdragon(R) X Elite - X1E78100 - Qualcomm(R) Oryon(TM) CPU"),
     std::string("\x11\x00\x1F\x51\x00\x00\x00\x00", 8) +
         "Snapdragon(R) X Elite - X1E78100 - Qualcomm(R) Oryon(TM) CPU"},
    {"Ampere Altra, Neoverse N1", Qword(0x413FD0C1), Text("Ampere(R) Altra(R) Processor"),
     std::string("\xC1\xD0\x3F\x41\x00\x00\x00\x00", 8) + "Ampere(R) Altra(R) Processor"},
    {"a name longer than the first read", Qword(0x410FD4B0), Text(LongName),
     std::string("\xB0\xD4\x0F\x41\x00\x00\x00\x00", 8) + LongName},
    {"a name that holds a zero byte, up to it", Qword(0x413FD0C1),
     Value{REG_SZ, Bytes(std::string("ARM Cortex\0-A72", 15))},
     std::string("\xC1\xD0\x3F\x41\x00\x00\x00\x00", 8) + "ARM Cortex"},
    {"no name: the register alone", Qword(0x410FD083), std::nullopt,
     std::string("\x83\xD0\x0F\x41\x00\x00\x00\x00", 8)},
    {"neither value", std::nullopt, std::nullopt, ""},
    {"a name without the register", std::nullopt, Text("Snapdragon"), ""},
    {"the register as a REG_DWORD", Value{REG_DWORD, {0x11, 0x00, 0x1F, 0x51}}, Text("Snapdragon"), ""},
    {"the register as a REG_BINARY of 8 bytes", Value{REG_BINARY, Qword(0x511F0011).data}, Text("Snapdragon"), ""},
};

// What Wine 10 keeps of processor 0 (with /sys at hand: other "CP" values, its identifier,
// vendor and clock) holds neither MIDR_EL1 nor a name: the export finds nothing.
TEST(Arm64ProcessorSignatureUnderWine, WinesOwnKeyGivesNothing) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProcessorKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        EXPECT_EQ(RegQueryValueExA(key, "CP 4000", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
        RegCloseKey(key);
    }
    GuardedBuffer buffer(0xA5);
    Function("GetBindingProcessor")(buffer.data());
    EXPECT_TRUE(buffer.Untouched(0xA5)) << Hex(buffer.contents());
}

TEST(Arm64ProcessorSignatureUnderWine, DigestOfTheRegisterAndNameOrNothing) {
    ProcessorKeyValues key;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        key.Write("CP 4000", c.mainId);
        key.Write("ProcessorNameString", c.name);
        GuardedBuffer buffer(0x5A);
        Function("GetBindingProcessor")(buffer.data());
        EXPECT_TRUE(buffer.GuardsIntact(0x5A));
        if (c.signature.empty()) {
            EXPECT_TRUE(buffer.Untouched(0x5A)) << Hex(buffer.contents());
        } else {
            EXPECT_EQ(Hex(buffer.contents()), Hex(ExpectedBindingDigest(Bytes(c.signature))));
        }
    }
}

}  // namespace
}  // namespace vek::wine
