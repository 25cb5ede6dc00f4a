#include "collectors/WmiPlatform.h"
#include "support/SystemLibraryWindows.h"
#include "support/WindowsHeaders.h"

#include <objbase.h>
#include <oleauto.h>
#include <wbemcli.h>

#include <cstring>
#include <vector>

namespace vek::platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t));
static_assert(sizeof(GUID) == sizeof(ComGuid));
static_assert(sizeof(VARIANT) <= sizeof(VariantSlot::Bytes));
static_assert(alignof(VARIANT) <= alignof(VariantSlot));

constexpr bool SameGuid(const ComGuid& ours, const GUID& sdk) {
    for (int i = 0; i < 8; ++i) {
        if (ours.Data4[i] != sdk.Data4[i]) return false;
    }
    return ours.Data1 == sdk.Data1 && ours.Data2 == sdk.Data2 && ours.Data3 == sdk.Data3;
}
static_assert(SameGuid(WbemLocatorClassId, __uuidof(WbemLocator)));
static_assert(SameGuid(WbemLocatorInterfaceId, __uuidof(IWbemLocator)));
static_assert(ContextInprocServer == CLSCTX_INPROC_SERVER);
static_assert(AuthenticationWinNt == RPC_C_AUTHN_WINNT && AuthorizationNone == RPC_C_AUTHZ_NONE);
static_assert(AuthenticationLevelCall == RPC_C_AUTHN_LEVEL_CALL);
static_assert(ImpersonationLevelImpersonate == RPC_C_IMP_LEVEL_IMPERSONATE && CapabilitiesNone == EOAC_NONE);
static_assert(WbemFlagForwardOnly == WBEM_FLAG_FORWARD_ONLY &&
              WbemFlagReturnImmediately == WBEM_FLAG_RETURN_IMMEDIATELY);
static_assert(static_cast<std::uint32_t>(WbemInfinite) == WBEM_INFINITE);
static_assert(VariantTypeString == VT_BSTR && CodePageAnsi == CP_ACP);

namespace {

// Bound on the first call that needs them, not when the library loads.
#define VEK_OLE32_FUNCTIONS(X) X(CoCreateInstance) X(CoSetProxyBlanket)
VEK_SYSTEM_LIBRARY(Com, "ole32.dll", VEK_OLE32_FUNCTIONS);
#define VEK_OLEAUT32_FUNCTIONS(X) X(SysAllocString) X(SysFreeString) X(VariantInit) X(VariantClear)
VEK_SYSTEM_LIBRARY(Automation, "oleaut32.dll", VEK_OLEAUT32_FUNCTIONS);

// What a COM call that cannot be bound returns.
HRESULT Unbound() { return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND); }

GUID ToGuid(const ComGuid& guid) {
    GUID out;
    std::memcpy(&out, &guid, sizeof out);
    return out;
}

template <class Interface>
Interface* As(ComReference reference) {
    return reinterpret_cast<Interface*>(reference);
}

BSTR AsBstr(ComString text) { return reinterpret_cast<BSTR>(text); }

VARIANT* AsVariant(VariantSlot* value) { return reinterpret_cast<VARIANT*>(value->Bytes); }
const VARIANT* AsVariant(const VariantSlot& value) { return reinterpret_cast<const VARIANT*>(value.Bytes); }

const wchar_t* AsWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

}  // namespace

std::int32_t CreateComInstance(const ComGuid& classId, ComReference outer, std::uint32_t context,
                               const ComGuid& interfaceId, ComReference* object) {
    *object = NoComReference;
    const auto* com = Com.Bound();
    if (com == nullptr) return Unbound();
    const GUID clsid = ToGuid(classId);
    const GUID iid = ToGuid(interfaceId);
    void* instance = nullptr;
    const HRESULT result = com->CoCreateInstance(clsid, As<IUnknown>(outer), context, iid, &instance);
    *object = reinterpret_cast<ComReference>(instance);
    return result;
}

ComString AllocateComString(const char16_t* text) {
    const auto* automation = Automation.Bound();
    if (automation == nullptr) return NoComString;
    return reinterpret_cast<ComString>(automation->SysAllocString(AsWide(text)));
}

void FreeComString(ComString text) {
    if (const auto* automation = Automation.Bound()) automation->SysFreeString(AsBstr(text));
}

std::int32_t ConnectWbemServer(ComReference locator, ComString networkResource, ComString user, ComString password,
                               ComString locale, std::int32_t securityFlags, ComString authority, ComReference context,
                               ComReference* services) {
    IWbemServices* connected = nullptr;
    const HRESULT result = As<IWbemLocator>(locator)->ConnectServer(
        AsBstr(networkResource), AsBstr(user), AsBstr(password), AsBstr(locale), securityFlags, AsBstr(authority),
        As<IWbemContext>(context), &connected);
    *services = reinterpret_cast<ComReference>(connected);
    return result;
}

std::int32_t SetComProxyBlanket(ComReference proxy, std::uint32_t authnService, std::uint32_t authzService,
                                const char16_t* serverPrincipalName, std::uint32_t authnLevel, std::uint32_t impLevel,
                                std::uintptr_t authInfo, std::uint32_t capabilities) {
    const auto* com = Com.Bound();
    if (com == nullptr) return Unbound();
    return com->CoSetProxyBlanket(As<IUnknown>(proxy), authnService, authzService,
                                  const_cast<OLECHAR*>(AsWide(serverPrincipalName)), authnLevel, impLevel,
                                  reinterpret_cast<RPC_AUTH_IDENTITY_HANDLE>(authInfo), capabilities);
}

std::int32_t ExecWbemQuery(ComReference services, ComString queryLanguage, ComString query, std::int32_t flags,
                           ComReference context, ComReference* enumerator) {
    IEnumWbemClassObject* results = nullptr;
    const HRESULT result = As<IWbemServices>(services)->ExecQuery(AsBstr(queryLanguage), AsBstr(query), flags,
                                                                  As<IWbemContext>(context), &results);
    *enumerator = reinterpret_cast<ComReference>(results);
    return result;
}

void NextWbemObjects(ComReference enumerator, std::int32_t timeout, std::uint32_t count, ComReference* objects,
                     std::uint32_t* returned) {
    std::vector<IWbemClassObject*> delivered(count, nullptr);
    ULONG n = 0;
    As<IEnumWbemClassObject>(enumerator)->Next(timeout, count, delivered.data(), &n);
    for (ULONG i = 0; i < n && i < count; ++i) objects[i] = reinterpret_cast<ComReference>(delivered[i]);
    *returned = n;
}

void ReadWbemProperty(ComReference object, const char16_t* name, std::int32_t flags, VariantSlot* value) {
    As<IWbemClassObject>(object)->Get(AsWide(name), flags, AsVariant(value), nullptr, nullptr);
}

void InitializeVariant(VariantSlot* value) {
    if (const auto* automation = Automation.Bound()) automation->VariantInit(AsVariant(value));
}

void ClearVariant(VariantSlot* value) {
    if (const auto* automation = Automation.Bound()) automation->VariantClear(AsVariant(value));
}

std::uint16_t VariantType(const VariantSlot& value) { return AsVariant(value)->vt; }

const char16_t* VariantText(const VariantSlot& value) {
    return reinterpret_cast<const char16_t*>(AsVariant(value)->bstrVal);
}

void ReleaseComReference(ComReference reference) { As<IUnknown>(reference)->Release(); }

void ConvertToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* text, std::int32_t length,
                        char* output, std::int32_t capacity) {
    WideCharToMultiByte(codePage, flags, AsWide(text), length, output, capacity, nullptr, nullptr);
}

}  // namespace vek::platform
