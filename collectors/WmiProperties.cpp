#include "collectors/WmiProperties.h"

#include <algorithm>
#include <climits>
#include <new>

#include "collectors/WmiPlatform.h"
#include "support/ScopedHandle.h"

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

bool Failed(std::int32_t result) { return result < 0; }

// Releases the interface reference on every path.
using ScopedComReference = ScopedHandle<platform::ComReferenceTraits>;

// A COM string that lives only as long as the one call that takes it.
using ScopedComString = ScopedHandle<platform::ComStringTraits>;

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
        if (platform::VariantType(slot_) != platform::VariantTypeString) return std::nullopt;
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
    return !Failed(platform::CreateComInstance(platform::WbemLocatorClassId, NoComReference,
                                               platform::ContextInprocServer, platform::WbemLocatorInterfaceId,
                                               connection.Locator.receive())) &&
           connection.Locator;
}

bool ConnectToNamespace(WmiConnection& connection) {
    const ScopedComString path(platform::AllocateComString(u"ROOT\\CIMV2"));
    if (!path) return false;
    return !Failed(platform::ConnectWbemServer(connection.Locator.get(), path.get(), NoComString, NoComString,
                                               NoComString, 0, NoComString, NoComReference,
                                               connection.Services.receive())) &&
           connection.Services;
}

bool SetProxySecurity(const WmiConnection& connection) {
    return !Failed(platform::SetComProxyBlanket(
        connection.Services.get(), platform::AuthenticationWinNt, platform::AuthorizationNone, nullptr,
        platform::AuthenticationLevelCall, platform::ImpersonationLevelImpersonate, 0, platform::CapabilitiesNone));
}

// On false the connection holds no reference.
bool OpenWmiConnection(WmiConnection& connection) {
    const bool opened = CreateLocator(connection) && ConnectToNamespace(connection) && SetProxySecurity(connection);
    if (!opened) CloseWmiConnection(connection);
    return opened;
}

bool RunQuery(const WmiConnection& connection, const char* queryText, ScopedComReference& enumerator) {
    const std::u16string query(queryText, queryText + std::char_traits<char>::length(queryText));
    const ScopedComString language(platform::AllocateComString(u"WQL"));
    const ScopedComString queryString(platform::AllocateComString(query.c_str()));
    if (!language || !queryString) return false;
    return !Failed(platform::ExecWbemQuery(connection.Services.get(), language.get(), queryString.get(),
                                           platform::WbemFlagForwardOnly | platform::WbemFlagReturnImmediately,
                                           NoComReference, enumerator.receive())) &&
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
        platform::NextWbemObjects(enumerator_, platform::WbemInfinite, 1, &object, &returned);
        return Object(returned == 1 ? object : NoComReference);
    }

private:
    ComReference enumerator_;
};

AttributeBytes CollectProperties(const WmiPropertyQuery& query, PropertyParts* parts) {
    std::string text;
    if (!CollectWmiText(query, text, parts)) return {};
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
    platform::ConvertToMultiByte(platform::CodePageAnsi, 0, propertyText.c_str(), -1, area.data(),
                                 static_cast<std::int32_t>(area.size()));
    area.resize(std::find(area.begin(), area.end(), '\0') - area.begin());
    return area;
}

bool CollectWmiText(const WmiPropertyQuery& query, std::string& text, PropertyParts* parts) {
    text.clear();
    std::u16string propertyText;
    {
        WmiConnection connection;
        if (!OpenWmiConnection(connection)) return false;
        ScopedComReference enumerator;
        if (!RunQuery(connection, query.Text, enumerator)) return false;  // the enumerator, then the connection
        WbemObjects objects(enumerator.get());
        propertyText = BuildPropertyText(objects, query.Names, parts);
        enumerator.reset();
        CloseWmiConnection(connection);
    }
    // Converted once, after every reference is released.
    text = ToAnsiText(propertyText);
    return true;
}

AttributeBytes CollectBaseBoardProperties() { return CollectProperties(BaseBoardQuery, nullptr); }

AttributeBytes CollectBaseBoardProperties(PropertyParts* parts) { return CollectProperties(BaseBoardQuery, parts); }

AttributeBytes CollectBiosProperties() { return CollectProperties(BiosQuery, nullptr); }

AttributeBytes CollectBiosProperties(PropertyParts* parts) { return CollectProperties(BiosQuery, parts); }

}  // namespace vek
