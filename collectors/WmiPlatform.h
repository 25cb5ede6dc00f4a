#pragma once

// The COM and WMI calls behind the baseboard and BIOS collectors, and the one text
// conversion they need. The Windows side passes each straight through to the call named
// beside it and decides nothing; native tests link a scripted fake instead.
//
// The ole32 and oleaut32 functions are bound on first use (support/SystemLibrary.h). Where
// their DLL cannot be bound a call does nothing and fails: HRESULT_FROM_WIN32 of
// ERROR_PROC_NOT_FOUND, no object, NoComString. The COM strings come first in every
// collection, so that the variant calls are never reached without their DLL.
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

// The Windows values the collectors pass or compare; the Windows side checks them against
// the SDK.
inline constexpr ComGuid WbemLocatorClassId = {  // CLSID_WbemLocator
    0x4590F811,
    0x1D3A,
    0x11D0,
    {0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
inline constexpr ComGuid WbemLocatorInterfaceId = {  // IID_IWbemLocator
    0xDC12A687,
    0x737F,
    0x11CF,
    {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
inline constexpr std::uint32_t ContextInprocServer = 1;            // CLSCTX_INPROC_SERVER
inline constexpr std::uint32_t AuthenticationWinNt = 10;           // RPC_C_AUTHN_WINNT
inline constexpr std::uint32_t AuthorizationNone = 0;              // RPC_C_AUTHZ_NONE
inline constexpr std::uint32_t AuthenticationLevelCall = 3;        // RPC_C_AUTHN_LEVEL_CALL
inline constexpr std::uint32_t ImpersonationLevelImpersonate = 3;  // RPC_C_IMP_LEVEL_IMPERSONATE
inline constexpr std::uint32_t CapabilitiesNone = 0;               // EOAC_NONE
inline constexpr std::int32_t WbemFlagReturnImmediately = 16;      // WBEM_FLAG_RETURN_IMMEDIATELY
inline constexpr std::int32_t WbemFlagForwardOnly = 32;            // WBEM_FLAG_FORWARD_ONLY
inline constexpr std::int32_t WbemInfinite = -1;                   // WBEM_INFINITE, 0xFFFFFFFF
inline constexpr std::uint16_t VariantTypeString = 8;              // VT_BSTR
inline constexpr std::uint32_t CodePageAnsi = 0;                   // CP_ACP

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

// How a ScopedHandle owns a COM string.
struct ComStringTraits {
    using Handle = ComString;
    static constexpr Handle Invalid = NoComString;
    static void Close(Handle text) { FreeComString(text); }
};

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

// IUnknown::Release; the count it returns is not examined.
void ReleaseComReference(ComReference reference);

// How a ScopedHandle owns an interface reference.
struct ComReferenceTraits {
    using Handle = ComReference;
    static constexpr Handle Invalid = NoComReference;
    static void Close(Handle reference) { ReleaseComReference(reference); }
};

// WideCharToMultiByte with no default character and no used-default flag. Its result is
// not passed on: the caller reads what was written into output.
void ConvertToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* text, std::int32_t length,
                        char* output, std::int32_t capacity);

}  // namespace vek::platform
