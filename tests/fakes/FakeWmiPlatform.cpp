#include "fakes/FakeWmiPlatform.h"

#include <cstring>
#include <new>
#include <set>

#include "fakes/FailurePoints.h"

namespace vek::fake {

namespace {

constexpr platform::ComReference Locator = 0x10;
constexpr platform::ComReference Services = 0x20;
constexpr platform::ComReference Enumerator = 0x30;
constexpr platform::ComReference FirstObject = 0x100;
constexpr platform::ComReference StaleObject = 0xBAD;  // written by a Next that delivers nothing

constexpr std::uint16_t Initialised = 0x1A17;
constexpr std::uint16_t Cleared = 0xC1EA;

// How the fake keeps a value in the caller's VARIANT room.
struct SlotState {
    std::uint16_t Type;
    std::uint16_t Marker;
    std::uint32_t ValueString;  // 0: none
};

struct StoredString {
    std::u16string Text;
    bool Live;
};

struct Hidden {
    std::set<platform::ComReference> live;
    std::map<platform::ComString, StoredString> strings;
    std::map<std::uint32_t, StoredString> valueStrings;
    platform::ComString nextString = 0x1000;
    std::uint32_t nextValueString = 1;
    std::size_t delivered = 0;
};

// Each thread has a scripted platform of its own, so that threads can collect at once, each
// from its own objects.
thread_local WmiPlatform state;
thread_local Hidden hidden;

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::string NameOf(platform::ComReference reference) {
    switch (reference) {
        case Locator:
            return "locator";
        case Services:
            return "services";
        case Enumerator:
            return "enumerator";
        default:
            return "object" + std::to_string(reference - FirstObject + 1);
    }
}

void Fault(const std::string& what) { state.Faults.push_back(what); }

void Call(const std::string& what) { state.Calls.push_back(what); }

void HandOut(platform::ComReference reference) {
    hidden.live.insert(reference);
    ++state.LiveReferences;
}

bool Live(platform::ComReference reference, const char* call) {
    if (hidden.live.count(reference)) return true;
    Fault(std::string(call) + " on a reference not held: " + std::to_string(reference));
    return false;
}

// The text of a COM string passed to a call; a faulted use gives an empty text.
std::u16string TextOf(platform::ComString text, const char* call) {
    const auto found = hidden.strings.find(text);
    if (found == hidden.strings.end() || !found->second.Live) {
        Fault(std::string(call) + " with a string that is not live");
        return {};
    }
    return found->second.Text;
}

SlotState ReadSlot(const platform::VariantSlot& slot) {
    SlotState s;
    std::memcpy(&s, slot.Bytes, sizeof s);
    return s;
}

void WriteSlot(platform::VariantSlot* slot, const SlotState& s) { std::memcpy(slot->Bytes, &s, sizeof s); }

}  // namespace

WmiValue StringValue(std::u16string text) { return {VtBstr, std::move(text), false}; }
WmiValue NullValue() { return {VtNull, {}, false}; }

WmiPlatform& Wmi() { return state; }

void ResetWmi() {
    state = WmiPlatform();
    hidden = Hidden();
}

}  // namespace vek::fake

namespace vek::platform {

using namespace fake;

std::int32_t CreateComInstance(const ComGuid& classId, ComReference outer, std::uint32_t context,
                               const ComGuid& interfaceId, ComReference* object) {
    fake::FakeCall call;
    Call("CoCreateInstance");
    state.ClassId = classId;
    state.InterfaceId = interfaceId;
    state.Outer = outer;
    state.Context = context;
    *object = NoComReference;
    if (call.Fails("CoCreateInstance")) return static_cast<std::int32_t>(0x800401F0);  // CO_E_NOTINITIALIZED
    if (state.CreateResult < 0) return state.CreateResult;
    *object = Locator;
    HandOut(Locator);
    return state.CreateResult;
}

ComString AllocateComString(const char16_t* text) {
    fake::FakeCall call;
    const std::u16string copy(text);
    Call("SysAllocString " + Narrow(copy));
    if (call.Fails("SysAllocString", Narrow(copy)) || !state.StringsAllocate) return NoComString;
    const ComString handle = hidden.nextString++;
    hidden.strings[handle] = {copy, true};
    ++state.LiveStrings;
    return handle;
}

void FreeComString(ComString text) {
    const fake::FakeCall call;
    const std::u16string value = TextOf(text, "SysFreeString");
    Call("SysFreeString " + Narrow(value));
    const auto found = hidden.strings.find(text);
    if (found == hidden.strings.end() || !found->second.Live) return;
    found->second.Live = false;
    --state.LiveStrings;
}

std::int32_t ConnectWbemServer(ComReference locator, ComString networkResource, ComString user, ComString password,
                               ComString locale, std::int32_t securityFlags, ComString authority, ComReference context,
                               ComReference* services) {
    fake::FakeCall call;
    Call("ConnectServer");
    Live(locator, "ConnectServer");
    state.NamespacePath = TextOf(networkResource, "ConnectServer");
    state.ConnectOptionalArgumentsNull = user == NoComString && password == NoComString && locale == NoComString &&
                                         authority == NoComString && context == NoComReference;
    state.ConnectSecurityFlags = securityFlags;
    *services = NoComReference;
    if (call.Fails("IWbemLocator::ConnectServer"))
        return static_cast<std::int32_t>(0x80041003);  // WBEM_E_ACCESS_DENIED
    if (state.ConnectResult < 0) return state.ConnectResult;
    *services = Services;
    HandOut(Services);
    return state.ConnectResult;
}

std::int32_t SetComProxyBlanket(ComReference proxy, std::uint32_t authnService, std::uint32_t authzService,
                                const char16_t* serverPrincipalName, std::uint32_t authnLevel, std::uint32_t impLevel,
                                std::uintptr_t authInfo, std::uint32_t capabilities) {
    fake::FakeCall call;
    Call("CoSetProxyBlanket");
    Live(proxy, "CoSetProxyBlanket");
    state.BlanketProxy = proxy;
    state.BlanketValues = {authnService, authzService, authnLevel, impLevel, capabilities};
    state.BlanketPointersNull = serverPrincipalName == nullptr && authInfo == 0;
    if (call.Fails("CoSetProxyBlanket")) return static_cast<std::int32_t>(0x80070005);  // E_ACCESSDENIED
    return state.BlanketResult;
}

std::int32_t ExecWbemQuery(ComReference services, ComString queryLanguage, ComString query, std::int32_t flags,
                           ComReference context, ComReference* enumerator) {
    fake::FakeCall call;
    Call("ExecQuery");
    Live(services, "ExecQuery");
    state.QueryLanguage = TextOf(queryLanguage, "ExecQuery");
    state.QueryText = TextOf(query, "ExecQuery");
    state.QueryFlags = flags;
    state.QueryContext = context;
    *enumerator = NoComReference;
    if (call.Fails("IWbemServices::ExecQuery")) return static_cast<std::int32_t>(0x80041017);  // WBEM_E_INVALID_QUERY
    if (state.QueryResult < 0) return state.QueryResult;
    *enumerator = Enumerator;
    HandOut(Enumerator);
    return state.QueryResult;
}

void NextWbemObjects(ComReference enumerator, std::int32_t timeout, std::uint32_t count, ComReference* objects,
                     std::uint32_t* returned) {
    fake::FakeCall call;
    Call("Next");
    Live(enumerator, "Next");
    state.NextTimeouts.push_back(timeout);
    state.NextCounts.push_back(count);
    const std::size_t index = hidden.delivered;
    // A failed retrieval (the service stopped, say) delivers nothing.
    if (call.Fails("IEnumWbemClassObject::Next") || index >= state.Objects.size() ||
        index >= state.DeliveredBeforeStop) {
        objects[0] = StaleObject;
        *returned = 0;
        return;
    }
    ++hidden.delivered;
    *returned = 1;
    if (index == state.NullObjectAt) {
        objects[0] = NoComReference;
        return;
    }
    objects[0] = FirstObject + index;
    HandOut(objects[0]);
}

void ReadWbemProperty(ComReference object, const char16_t* name, std::int32_t flags, VariantSlot* value) {
    fake::FakeCall call;
    Call("Get " + NameOf(object) + " " + Narrow(name));
    state.GetFlags.push_back(flags);
    if (state.GetFlags.size() - 1 == state.OutOfMemoryAtGet) throw std::bad_alloc();
    // A failed read leaves the VARIANT as it was.
    if (call.Fails("IWbemClassObject::Get", NameOf(object) + " " + Narrow(name))) return;
    if (!Live(object, "Get")) return;
    const SlotState slot = ReadSlot(*value);
    if (slot.Marker != Initialised || slot.Type != VtEmpty) Fault("Get into a VARIANT that is not initialised");

    const WmiObject& source = state.Objects[object - FirstObject];
    const auto found = source.Values.find(name);
    if (found == source.Values.end()) return;  // the class lacks it: the VARIANT is left as it was
    SlotState written{found->second.Type, Initialised, 0};
    if (found->second.Type == VtBstr && !found->second.NullString) {
        written.ValueString = hidden.nextValueString++;
        hidden.valueStrings[written.ValueString] = {found->second.Text, true};
        ++state.LiveValueStrings;
    }
    WriteSlot(value, written);
}

void InitializeVariant(VariantSlot* value) {
    const fake::FakeCall call;
    WriteSlot(value, {VtEmpty, Initialised, 0});
}

void ClearVariant(VariantSlot* value) {
    const fake::FakeCall call;
    Call("VariantClear");
    const SlotState slot = ReadSlot(*value);
    if (slot.Marker != Initialised) {
        Fault("VariantClear of a VARIANT that is not initialised");
        return;
    }
    if (slot.ValueString != 0) {
        hidden.valueStrings[slot.ValueString].Live = false;
        --state.LiveValueStrings;
    }
    WriteSlot(value, {VtEmpty, Cleared, 0});
}

std::uint16_t VariantType(const VariantSlot& value) {
    const fake::FakeCall call;
    const SlotState slot = ReadSlot(value);
    if (slot.Marker != Initialised) Fault("type read of a VARIANT that is not initialised");
    return slot.Type;
}

const char16_t* VariantText(const VariantSlot& value) {
    const fake::FakeCall call;
    const SlotState slot = ReadSlot(value);
    if (slot.Marker != Initialised || slot.Type != VtBstr) Fault("string read of a VARIANT that holds no string");
    if (slot.ValueString == 0) return nullptr;
    const StoredString& stored = hidden.valueStrings[slot.ValueString];
    if (!stored.Live) Fault("string read after VariantClear");
    return stored.Text.c_str();
}

void ReleaseComReference(ComReference reference) {
    const fake::FakeCall call;
    Call("Release " + NameOf(reference));
    if (!Live(reference, "Release")) return;
    hidden.live.erase(reference);
    --state.LiveReferences;
}

void ConvertToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* text, std::int32_t length,
                        char* output, std::int32_t capacity) {
    fake::FakeCall call;
    Call("WideCharToMultiByte");
    if (length != -1) Fault("WideCharToMultiByte with a counted text");
    state.Conversions.push_back({codePage, flags, text, length, capacity});
    if (call.Fails("WideCharToMultiByte")) return;  // nothing written
    // Every character, the terminator included, in order while it fits whole.
    std::int32_t room = capacity;
    for (const char16_t* unit = text;; ++unit) {
        const char16_t c = *unit;
        if (state.CodePage == StandInCodePage::SingleByte || c < 0x80) {
            if (room < 1) return;
            *output++ = c < 0x100 ? static_cast<char>(c) : '?';
            room -= 1;
        } else {
            if (room < 2) return;
            *output++ = static_cast<char>(0x81 + (c >> 8) % 0x7E);
            *output++ = static_cast<char>(0x40 + (c & 0xFF) % 0xBF);
            room -= 2;
        }
        if (c == 0) return;
    }
}

}  // namespace vek::platform
