// The real DLL's baseboard and BIOS digests against the test's own reading of the same WMI
// classes. The test reads them another way than the library: an instance enumeration of
// the class instead of a WQL query, several objects per retrieval, and each object's own
// property enumeration instead of reads by name. Wine's wmic, run as a separate program,
// confirms that reading property by property before any digest is compared.

#include <gtest/gtest.h>

#include "Library.h"
#include "tools/common/ChildProcess.h"

#include <oleauto.h>
#include <wbemcli.h>
#include <wrl/client.h>

#include <cstring>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vek::wine {
namespace {

using Microsoft::WRL::ComPtr;

struct WmiClass {
    const char* exportName;
    const wchar_t* className;
    std::vector<std::wstring> properties;  // in the order their values enter the text
};

const WmiClass BaseBoard = {
    "GetBindingMotherBoard",
    L"Win32_BaseBoard",
    {L"Caption", L"CreationClassName", L"Description", L"Manufacturer", L"Model", L"Name", L"OtherIdentifyingInfo",
     L"PartNumber", L"Product", L"RequirementsDescription", L"SerialNumber", L"SKU", L"SlotLayout", L"Status", L"Tag",
     L"Version"},
};

const WmiClass Bios = {
    "GetBindingBios",
    L"Win32_BIOS",
    {L"BuildNumber", L"Caption", L"CodeSet", L"Description", L"IdentificationCode", L"LanguageEdition", L"Manufacturer",
     L"Name", L"OtherTargetOS", L"SerialNumber", L"SoftwareElementID", L"Version"},
};

// The properties of one object, by name. A property the class lacks is missing; a null or
// non-string value is nullopt.
using ObjectProperties = std::map<std::wstring, std::optional<std::wstring>>;

struct Reading {
    std::vector<ObjectProperties> objects;
    std::string error;  // empty when the reading succeeded
};

class Bstr {
public:
    explicit Bstr(const wchar_t* text) : text_(SysAllocString(text)) {}
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text_; }

private:
    BSTR text_;
};

std::string Status(const char* step, HRESULT result) {
    char text[96];
    std::snprintf(text, sizeof text, "%s: 0x%08lX", step, static_cast<unsigned long>(result));
    return text;
}

ObjectProperties PropertiesOf(IWbemClassObject* object) {
    ObjectProperties properties;
    if (FAILED(object->BeginEnumeration(WBEM_FLAG_NONSYSTEM_ONLY))) return properties;
    for (;;) {
        BSTR name = nullptr;
        VARIANT value;
        VariantInit(&value);
        if (object->Next(0, &name, &value, nullptr, nullptr) != WBEM_S_NO_ERROR) break;
        std::optional<std::wstring> text;
        if (value.vt == VT_BSTR) text = std::wstring(value.bstrVal, SysStringLen(value.bstrVal));
        properties[std::wstring(name, SysStringLen(name))] = text;
        SysFreeString(name);
        VariantClear(&value);
    }
    object->EndEnumeration();
    return properties;
}

// Needs COM on the calling thread.
Reading ReadObjects(const wchar_t* className) {
    Reading reading;
    ComPtr<IWbemLocator> locator;
    HRESULT result = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                      reinterpret_cast<void**>(locator.GetAddressOf()));
    if (FAILED(result)) return {{}, Status("CoCreateInstance", result)};
    ComPtr<IWbemServices> services;
    {
        const Bstr path(L"root\\cimv2");
        result =
            locator->ConnectServer(path.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.GetAddressOf());
    }
    if (FAILED(result)) return {{}, Status("ConnectServer", result)};
    ComPtr<IEnumWbemClassObject> objects;
    {
        const Bstr name(className);
        result = services->CreateInstanceEnum(name.get(), WBEM_FLAG_FORWARD_ONLY, nullptr, objects.GetAddressOf());
    }
    if (FAILED(result)) return {{}, Status("CreateInstanceEnum", result)};
    for (;;) {
        IWbemClassObject* batch[4] = {};
        ULONG delivered = 0;
        objects->Next(WBEM_INFINITE, 4, batch, &delivered);
        for (ULONG i = 0; i < delivered; ++i) {
            ComPtr<IWbemClassObject> object;
            object.Attach(batch[i]);
            reading.objects.push_back(PropertiesOf(object.Get()));
        }
        if (delivered < 4) break;
    }
    return reading;
}

// Runs work on a new thread that first joins the given apartment, or none, and waits for
// it. Returns the result of joining (S_OK for none).
template <class Work>
HRESULT OnThread(std::optional<DWORD> apartment, Work work) {
    HRESULT joined = S_OK;
    std::thread thread([&] {
        if (apartment) joined = CoInitializeEx(nullptr, *apartment);
        if (SUCCEEDED(joined)) work();
        if (apartment && SUCCEEDED(joined)) CoUninitialize();
    });
    thread.join();
    return joined;
}

// Keeps the process's multithreaded apartment alive on a thread of its own.
class ApartmentHolder {
public:
    ApartmentHolder()
        : ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = std::thread([this] {
            joined_ = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            SetEvent(ready_);
            WaitForSingleObject(done_, INFINITE);
            if (SUCCEEDED(joined_)) CoUninitialize();
        });
        WaitForSingleObject(ready_, INFINITE);
    }
    ~ApartmentHolder() {
        SetEvent(done_);
        thread_.join();
        CloseHandle(ready_);
        CloseHandle(done_);
    }
    ApartmentHolder(const ApartmentHolder&) = delete;
    ApartmentHolder& operator=(const ApartmentHolder&) = delete;
    HRESULT joined() const { return joined_; }

private:
    HANDLE ready_;
    HANDLE done_;
    HRESULT joined_ = E_FAIL;
    std::thread thread_;
};

// The listed values of every object, joined: objects in order, properties in list order,
// each string up to its first NUL, nothing for a null value or a missing property.
std::wstring JoinedText(const WmiClass& wmiClass, const std::vector<ObjectProperties>& objects) {
    std::wstring text;
    for (const auto& object : objects) {
        for (const auto& name : wmiClass.properties) {
            const auto found = object.find(name);
            if (found == object.end() || !found->second) continue;
            const std::wstring& value = *found->second;
            text += value.substr(0, value.find(L'\0'));
        }
    }
    return text;
}

// The ANSI form of the text cut to one byte per code unit: whole characters, converted one
// at a time, for as long as each fits.
std::vector<std::uint8_t> AnsiWithinCodeUnits(const std::wstring& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]);
        const int units = pair ? 2 : 1;
        char converted[16];
        const int length =
            WideCharToMultiByte(CP_ACP, 0, text.data() + i, units, converted, sizeof converted, nullptr, nullptr);
        EXPECT_GT(length, 0) << "character at " << i;
        if (length <= 0 || bytes.size() + length > text.size()) break;
        bytes.insert(bytes.end(), converted, converted + length);
        i += units;
    }
    return bytes;
}

std::vector<std::uint8_t> ExpectedBytes(const WmiClass& wmiClass) {
    Reading reading;
    EXPECT_EQ(OnThread(COINIT_MULTITHREADED, [&] { reading = ReadObjects(wmiClass.className); }), S_OK);
    EXPECT_EQ(reading.error, "");
    return AnsiWithinCodeUnits(JoinedText(wmiClass, reading.objects));
}

std::wstring TrimmedRight(const std::wstring& text) { return text.substr(0, text.find_last_not_of(L' ') + 1); }

// The column that `wmic path <class> get <property>` prints, one row per object, with the
// padding removed; nullopt when wmic refuses the query (as Wine's does for a property the
// class lacks).
std::optional<std::vector<std::wstring>> WmicColumn(const wchar_t* className, const std::wstring& property,
                                                    std::string& failure) {
    // The names are ASCII.
    const std::string name(className, className + std::wcslen(className));
    const vek::tools::ChildRun run =
        vek::tools::RunChild("wmic.exe", {"path", name, "get", std::string(property.begin(), property.end())},
                             {.TimeLimitMs = 60000, .MergeStandardError = true});
    if (run.TimedOut) failure = "wmic.exe did not end";
    if (!run.Ran && !run.TimedOut) failure = "wmic.exe could not be started";
    if (!run.Ran || run.ExitCode != 0) return std::nullopt;
    const std::string& output = run.Output;

    // A header line, then one line per object: in UTF-16 with a byte-order mark, as Windows's
    // wmic and Wine 8's write into a pipe, or in the OEM code page, as Wine 10's writes.
    std::wstring text;
    if (output.size() >= 2 && static_cast<unsigned char>(output[0]) == 0xFF &&
        static_cast<unsigned char>(output[1]) == 0xFE) {
        text.resize(output.size() / 2 - 1);
        std::memcpy(text.data(), output.data() + 2, text.size() * 2);
    } else if (!output.empty()) {
        text.resize(output.size());
        text.resize(MultiByteToWideChar(CP_OEMCP, 0, output.data(), static_cast<int>(output.size()), text.data(),
                                        static_cast<int>(text.size())));
    }
    std::vector<std::wstring> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(TrimmedRight(line));
        start = end + 1;
    }
    if (lines.empty() || lines[0] != property) {
        failure = "unexpected wmic output for " + std::string(property.begin(), property.end());
        return std::nullopt;
    }
    lines.erase(lines.begin());
    return lines;
}

// The digest that the export must write for the expected bytes, or nothing when no digest
// may be written. Lengths of remainder 55 modulo 64 have no independent reference.
void ExpectDigestOf(const std::vector<std::uint8_t>& expected, const GuardedBuffer& buffer, std::uint8_t fill) {
    EXPECT_TRUE(buffer.GuardsIntact(fill));
    if (expected.empty()) {
        EXPECT_TRUE(buffer.Untouched(fill)) << "a digest was written for an empty text";
        return;
    }
    if (expected.size() % 64 == 55) {
        EXPECT_FALSE(buffer.Untouched(fill));
        GTEST_SKIP() << "the text has " << expected.size() << " bytes: no independent digest reference";
    }
    EXPECT_EQ(Hex(buffer.contents()), Hex(ExpectedBindingDigest(expected)));
}

void PrintTo(const WmiClass& wmiClass, std::ostream* out) { *out << wmiClass.exportName; }

class WmiPropertiesUnderWine : public ::testing::TestWithParam<WmiClass> {
protected:
    const WmiClass& wmiClass() const { return GetParam(); }
    Export exported() const { return Function(wmiClass().exportName); }
};

TEST_P(WmiPropertiesUnderWine, TheTestsOwnReadingAgreesWithWmic) {
    Reading reading;
    ASSERT_EQ(OnThread(COINIT_MULTITHREADED, [&] { reading = ReadObjects(wmiClass().className); }), S_OK);
    ASSERT_EQ(reading.error, "");
    ASSERT_FALSE(reading.objects.empty()) << "Wine reports no object of the class";
    for (const auto& name : wmiClass().properties) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        std::string failure;
        const auto column = WmicColumn(wmiClass().className, name, failure);
        EXPECT_EQ(failure, "");
        const bool present = reading.objects.front().count(name) != 0;
        ASSERT_EQ(column.has_value(), present) << "wmic and the property enumeration disagree on the property";
        if (!present) continue;
        ASSERT_EQ(column->size(), reading.objects.size());
        for (std::size_t i = 0; i < reading.objects.size(); ++i) {
            const auto& value = reading.objects[i].at(name);
            EXPECT_EQ(TrimmedRight(value.value_or(L"")), (*column)[i]) << "object " << i;
        }
    }
}

TEST_P(WmiPropertiesUnderWine, OnAComThreadTheDigestIsThatOfTheJoinedPropertiesEveryTime) {
    const std::vector<std::uint8_t> expected = ExpectedBytes(wmiClass());
    const Export function = exported();
    ASSERT_NE(function, nullptr);
    for (DWORD apartment : {COINIT_MULTITHREADED, COINIT_APARTMENTTHREADED}) {
        SCOPED_TRACE(apartment == COINIT_MULTITHREADED ? "multithreaded apartment" : "single-threaded apartment");
        std::vector<GuardedBuffer> buffers(3, GuardedBuffer(0xA5));
        ASSERT_EQ(OnThread(apartment,
                           [&] {
                               for (auto& buffer : buffers) function(buffer.data());
                           }),
                  S_OK);
        EXPECT_EQ(buffers[1].bytes, buffers[0].bytes) << "the second call wrote another digest";
        EXPECT_EQ(buffers[2].bytes, buffers[0].bytes) << "the third call wrote another digest";
        ExpectDigestOf(expected, buffers[0], 0xA5);
    }
}

TEST_P(WmiPropertiesUnderWine, OnAThreadWithoutComTheBufferIsUntouched) {
    const Export function = exported();
    ASSERT_NE(function, nullptr);
    HRESULT created = S_OK;
    std::vector<GuardedBuffer> buffers(2, GuardedBuffer(0x00));
    buffers[1] = GuardedBuffer(0xFF);
    OnThread(std::nullopt, [&] {
        // No thread of the process is in an apartment, so COM is not usable here.
        IUnknown* locator = nullptr;
        created = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                   reinterpret_cast<void**>(&locator));
        if (locator != nullptr) locator->Release();
        for (auto& buffer : buffers) function(buffer.data());
    });
    EXPECT_EQ(created, CO_E_NOTINITIALIZED);
    EXPECT_TRUE(buffers[0].Untouched(0x00));
    EXPECT_TRUE(buffers[1].Untouched(0xFF));
}

// A thread that never initialised COM belongs to the multithreaded apartment as long as
// another thread keeps it alive, on Windows and on Wine alike; the locator is created there.
TEST_P(WmiPropertiesUnderWine, AThreadWithoutComUsesTheMultithreadedApartmentThatAnotherThreadHolds) {
    const std::vector<std::uint8_t> expected = ExpectedBytes(wmiClass());
    const Export function = exported();
    ASSERT_NE(function, nullptr);
    const ApartmentHolder holder;
    ASSERT_EQ(holder.joined(), S_OK);
    GuardedBuffer buffer(0x3C);
    OnThread(std::nullopt, [&] { function(buffer.data()); });
    ExpectDigestOf(expected, buffer, 0x3C);
}

INSTANTIATE_TEST_SUITE_P(Classes, WmiPropertiesUnderWine, ::testing::Values(BaseBoard, Bios),
                         [](const ::testing::TestParamInfo<WmiClass>& info) {
                             const std::wstring name = info.param.className;
                             return std::string(name.begin(), name.end());
                         });

}  // namespace
}  // namespace vek::wine
