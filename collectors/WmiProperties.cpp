#include "collectors/WmiProperties.h"

#include <algorithm>
#include <climits>
#include <new>

#include "collectors/WmiPlatform.h"

namespace vek {
namespace {

using platform::ComReference;
using platform::ComString;
using platform::NoComReference;
using platform::NoComString;

// The order of each list is the order in which the values enter the text.
constexpr const char16_t* BaseBoardProperties[] = {
    u"Caption",
    u"CreationClassName",
    u"Description",
    u"Manufacturer",
    u"Model",
    u"Name",
    u"OtherIdentifyingInfo",
    u"PartNumber",
    u"Product",
    u"RequirementsDescription",
    u"SerialNumber",
    u"SKU",
    u"SlotLayout",
    u"Status",
    u"Tag",
    u"Version",
};

constexpr const char16_t* BiosProperties[] = {
    u"BuildNumber",  u"Caption", u"CodeSet",       u"Description",  u"IdentificationCode", u"LanguageEdition",
    u"Manufacturer", u"Name",    u"OtherTargetOS", u"SerialNumber", u"SoftwareElementID",  u"Version",
};

constexpr platform::ComGuid CLSID_WbemLocator = {
    0x4590F811, 0x1D3A, 0x11D0, {0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
constexpr platform::ComGuid IID_IWbemLocator = {
    0xDC12A687, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};

constexpr std::uint32_t CLSCTX_INPROC_SERVER = 1;
constexpr std::uint32_t RPC_C_AUTHN_WINNT = 10;
constexpr std::uint32_t RPC_C_AUTHZ_NONE = 0;
constexpr std::uint32_t RPC_C_AUTHN_LEVEL_CALL = 3;
constexpr std::uint32_t RPC_C_IMP_LEVEL_IMPERSONATE = 3;
constexpr std::uint32_t EOAC_NONE = 0;
constexpr std::int32_t WBEM_FLAG_FORWARD_ONLY = 32;
constexpr std::int32_t WBEM_FLAG_RETURN_IMMEDIATELY = 16;
constexpr std::int32_t WBEM_INFINITE = -1;  // 0xFFFFFFFF
constexpr std::uint16_t VT_BSTR = 8;
constexpr std::uint32_t CP_ACP = 0;

bool Failed(std::int32_t result) { return result < 0; }

// Releases the interface reference on every path.
class ScopedComReference {
public:
    ScopedComReference() = default;
    explicit ScopedComReference(ComReference reference) : reference_(reference) {}
    ~ScopedComReference() { reset(); }
    ScopedComReference(const ScopedComReference&) = delete;
    ScopedComReference& operator=(const ScopedComReference&) = delete;

    ComReference get() const { return reference_; }
    explicit operator bool() const { return reference_ != NoComReference; }
    // For a call that hands out a reference; whatever was held is released first.
    ComReference* receive() {
        reset();
        return &reference_;
    }
    void reset() {
        if (reference_ != NoComReference) platform::ReleaseComReference(reference_);
        reference_ = NoComReference;
    }

private:
    ComReference reference_ = NoComReference;
};

// A COM string that lives only as long as the one call that takes it.
class ScopedComString {
public:
    explicit ScopedComString(const char16_t* text) : text_(platform::AllocateComString(text)) {}
    ~ScopedComString() {
        if (text_ != NoComString) platform::FreeComString(text_);
    }
    ScopedComString(const ScopedComString&) = delete;
    ScopedComString& operator=(const ScopedComString&) = delete;

    ComString get() const { return text_; }
    explicit operator bool() const { return text_ != NoComString; }

private:
    ComString text_;
};

// One property's value, read into a VARIANT that was initialised first (so that a
// property the object lacks leaves it empty) and that is cleared when dropped.
class ScopedPropertyValue {
public:
    ScopedPropertyValue(ComReference object, const char16_t* name) {
        platform::InitializeVariant(&slot_);
        platform::ReadWbemProperty(object, name, 0, &slot_);
    }
    ~ScopedPropertyValue() { platform::ClearVariant(&slot_); }
    ScopedPropertyValue(const ScopedPropertyValue&) = delete;
    ScopedPropertyValue& operator=(const ScopedPropertyValue&) = delete;

    // Only null and string values are expected; anything else, the empty value of a
    // property the object lacks included, counts as null.
    PropertyValue Value() const {
        if (platform::VariantType(slot_) != VT_BSTR) return std::nullopt;
        const char16_t* text = platform::VariantText(slot_);
        // A null COM string is an empty one; any other ends with a NUL code unit.
        if (text == nullptr) return std::u16string_view();
        return std::u16string_view(text);
    }

private:
    platform::VariantSlot slot_;
};

// The two references of one collection. Declared in this order so that services go first
// when the connection is dropped on an early return.
struct WmiConnection {
    ScopedComReference Locator;
    ScopedComReference Services;
};

void CloseWmiConnection(WmiConnection& connection) {
    connection.Services.reset();
    connection.Locator.reset();
}

bool CreateLocator(WmiConnection& connection) {
    return !Failed(platform::CreateComInstance(CLSID_WbemLocator, NoComReference, CLSCTX_INPROC_SERVER,
                                               IID_IWbemLocator, connection.Locator.receive())) &&
           connection.Locator;
}

bool ConnectToNamespace(WmiConnection& connection) {
    const ScopedComString path(u"ROOT\\CIMV2");
    if (!path) return false;
    return !Failed(platform::ConnectWbemServer(connection.Locator.get(), path.get(), NoComString, NoComString,
                                               NoComString, 0, NoComString, NoComReference,
                                               connection.Services.receive())) &&
           connection.Services;
}

bool SetProxySecurity(const WmiConnection& connection) {
    return !Failed(platform::SetComProxyBlanket(connection.Services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                                RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, 0, EOAC_NONE));
}

// On false the connection holds no reference.
bool OpenWmiConnection(WmiConnection& connection) {
    const bool opened = CreateLocator(connection) && ConnectToNamespace(connection) && SetProxySecurity(connection);
    if (!opened) CloseWmiConnection(connection);
    return opened;
}

bool RunQuery(const WmiConnection& connection, const char* queryText, ScopedComReference& enumerator) {
    const std::u16string query(queryText, queryText + std::char_traits<char>::length(queryText));
    const ScopedComString language(u"WQL");
    const ScopedComString queryString(query.c_str());
    if (!language || !queryString) return false;
    return !Failed(platform::ExecWbemQuery(connection.Services.get(), language.get(), queryString.get(),
                                           WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, NoComReference,
                                           enumerator.receive())) &&
           enumerator;
}

// The query's results as the object source of BuildPropertyText.
class WbemObjects {
public:
    class Object {
    public:
        explicit Object(ComReference reference) : reference_(reference) {}
        explicit operator bool() const { return static_cast<bool>(reference_); }
        ScopedPropertyValue Read(const char16_t* name) const { return ScopedPropertyValue(reference_.get(), name); }

    private:
        ScopedComReference reference_;
    };

    explicit WbemObjects(ComReference enumerator) : enumerator_(enumerator) {}

    // No object delivered ends the results, whatever status the enumerator gives.
    Object Next() {
        ComReference object = NoComReference;
        std::uint32_t returned = 0;
        platform::NextWbemObjects(enumerator_, WBEM_INFINITE, 1, &object, &returned);
        return Object(returned == 1 ? object : NoComReference);
    }

private:
    ComReference enumerator_;
};

AttributeBytes CollectProperties(const WmiPropertyQuery& query) {
    std::string text;
    if (!CollectWmiText(query, text)) return {};
    return AttributeBytes(text.begin(), text.end());
}

}  // namespace

const WmiPropertyQuery BaseBoardQuery = {"SELECT * FROM Win32_BaseBoard", BaseBoardProperties};
const WmiPropertyQuery BiosQuery = {"SELECT * FROM Win32_BIOS", BiosProperties};

void AppendPropertyValue(std::u16string& text, const PropertyValue& value) {
    if (!value) return;
    text.append(value->substr(0, value->find(u'\0')));
}

std::string ToAnsiText(const std::u16string& propertyText) {
    if (propertyText.empty()) return {};
    if (propertyText.size() > INT_MAX) throw std::bad_alloc();
    // One byte per code unit and none for the terminator: the conversion writes whole
    // characters for as long as they fit, so a multi-byte code page may cut the text.
    // The property text holds no NUL, so the bytes written end at the first zero byte.
    std::string area(propertyText.size(), '\0');
    platform::ConvertToMultiByte(CP_ACP, 0, propertyText.c_str(), -1, area.data(),
                                 static_cast<std::int32_t>(area.size()));
    area.resize(std::find(area.begin(), area.end(), '\0') - area.begin());
    return area;
}

bool CollectWmiText(const WmiPropertyQuery& query, std::string& text) {
    text.clear();
    std::u16string propertyText;
    {
        WmiConnection connection;
        if (!OpenWmiConnection(connection)) return false;
        ScopedComReference enumerator;
        if (!RunQuery(connection, query.Text, enumerator)) return false;  // the enumerator, then the connection
        WbemObjects objects(enumerator.get());
        propertyText = BuildPropertyText(objects, query.Names);
        enumerator.reset();
        CloseWmiConnection(connection);
    }
    // Converted once, after every reference is released.
    text = ToAnsiText(propertyText);
    return true;
}

AttributeBytes CollectBaseBoardProperties() { return CollectProperties(BaseBoardQuery); }

AttributeBytes CollectBiosProperties() { return CollectProperties(BiosQuery); }

}  // namespace vek
