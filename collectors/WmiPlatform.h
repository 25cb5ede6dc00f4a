#pragma once

// The COM and WMI calls behind the baseboard and BIOS collectors, and the one text
// conversion they need. The Windows side passes each straight through to the call named
// beside it and decides nothing; native tests link a scripted fake instead.
//
// Interface references and COM strings cross as opaque handles; text crosses as UTF-16
// code units.

#include <cstdint>

namespace vek::platform {

using ComReference = std::uintptr_t;  // an interface pointer; 0: none
using ComString = std::uintptr_t;     // a BSTR; 0: none

inline constexpr ComReference NoComReference = 0;
inline constexpr ComString NoComString = 0;

// A GUID laid out as the SDK declares it.
struct ComGuid {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

// Room for one VARIANT, owned by the caller. Only the platform side reads or writes it.
struct VariantSlot {
    alignas(8) unsigned char Bytes[24];
};

// CoCreateInstance; object is set only by the call itself.
std::int32_t CreateComInstance(const ComGuid& classId, ComReference outer, std::uint32_t context,
                               const ComGuid& interfaceId, ComReference* object);

// SysAllocString of a NUL-terminated text; NoComString when it cannot be made.
ComString AllocateComString(const char16_t* text);

// SysFreeString.
void FreeComString(ComString text);

// IWbemLocator::ConnectServer.
std::int32_t ConnectWbemServer(ComReference locator, ComString networkResource, ComString user, ComString password,
                               ComString locale, std::int32_t securityFlags, ComString authority, ComReference context,
                               ComReference* services);

// CoSetProxyBlanket.
std::int32_t SetComProxyBlanket(ComReference proxy, std::uint32_t authnService, std::uint32_t authzService,
                                const char16_t* serverPrincipalName, std::uint32_t authnLevel, std::uint32_t impLevel,
                                std::uintptr_t authInfo, std::uint32_t capabilities);

// IWbemServices::ExecQuery.
std::int32_t ExecWbemQuery(ComReference services, ComString queryLanguage, ComString query, std::int32_t flags,
                           ComReference context, ComReference* enumerator);

// IEnumWbemClassObject::Next into count slots; returned is the number of objects delivered.
// Its status is not passed on: only the count tells.
void NextWbemObjects(ComReference enumerator, std::int32_t timeout, std::uint32_t count, ComReference* objects,
                     std::uint32_t* returned);

// IWbemClassObject::Get with no type and no flavour requested. Its status is not passed on:
// a property the object lacks leaves the value as it was.
void ReadWbemProperty(ComReference object, const char16_t* name, std::int32_t flags, VariantSlot* value);

// VariantInit.
void InitializeVariant(VariantSlot* value);

// VariantClear.
void ClearVariant(VariantSlot* value);

// The VARIANT's type tag (vt).
std::uint16_t VariantType(const VariantSlot& value);

// The VARIANT's string member (bstrVal), meaningful only while the type tag is VT_BSTR.
const char16_t* VariantText(const VariantSlot& value);

// IUnknown::Release.
void ReleaseComReference(ComReference reference);

// WideCharToMultiByte with no default character and no used-default flag. Its result is
// not passed on: the caller reads what was written into output.
void ConvertToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* text, std::int32_t length,
                        char* output, std::int32_t capacity);

}  // namespace vek::platform
