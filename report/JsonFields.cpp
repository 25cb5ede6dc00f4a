#include "report/JsonFields.h"

#include "report/ReportText.h"

namespace vek::report {
namespace {

bool Holds(const Json& value, FieldType type) {
    switch (type) {
        case FieldType::Text:
            return value.is_string();
        case FieldType::Integer:
            return value.is_number_integer();
        case FieldType::Truth:
            return value.is_boolean();
        case FieldType::Object:
            return value.is_object();
        case FieldType::List:
            return value.is_array();
    }
    return false;
}

std::string_view TypeWords(FieldType type) {
    switch (type) {
        case FieldType::Text:
            return "a text";
        case FieldType::Integer:
            return "a whole number";
        case FieldType::Truth:
            return "true or false";
        case FieldType::Object:
            return "an object";
        case FieldType::List:
            return "a list";
    }
    return "a value";
}

std::string ValueWords(const Json& value) {
    if (value.is_string()) return "a text";
    if (value.is_number()) return "a number";
    if (value.is_boolean()) return "a truth value";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "a list";
    return "null";
}

// The field's value when it holds the type, else nothing.
const Json* Typed(const Json& object, std::string_view key, FieldType type) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(std::string(key));
    if (found == object.end() || !Holds(*found, type)) return nullptr;
    return &*found;
}

[[noreturn]] void Refuse(const Json& object, std::string_view key, FieldType type, const Place& place) {
    throw ReportError(place.Where + " has no " + place.What + " (" + Absence(object, key, type) + ")");
}

const Json& Required(const Json& object, std::string_view key, FieldType type, const Place& place) {
    const Json* value = Typed(object, key, type);
    if (value == nullptr) Refuse(object, key, type, place);
    return *value;
}

// Nothing for null; the value for its type; a ReportError for anything else.
const Json* Nullable(const Json& object, std::string_view key, FieldType type, const Place& place) {
    if (object.is_object()) {
        const auto found = object.find(std::string(key));
        if (found != object.end() && found->is_null()) return nullptr;
    }
    return &Required(object, key, type, place);
}

}  // namespace

std::string Absence(const Json& object, std::string_view key, FieldType type) {
    const std::string name = std::string(1, '"').append(key).append(1, '"');
    if (!object.is_object()) return name + " is in " + ValueWords(object) + ", not in an object";
    const auto found = object.find(std::string(key));
    if (found == object.end()) return name + " is missing";
    if (Holds(*found, type)) return {};
    if (found->is_null()) return name + " is null";
    return name + " is " + ValueWords(*found) + ", not " + std::string(TypeWords(type));
}

std::optional<std::string> TextField(const Json& object, std::string_view key) {
    const Json* value = Typed(object, key, FieldType::Text);
    if (value == nullptr) return std::nullopt;
    return value->get<std::string>();
}

std::string TextOf(const Json& object, std::string_view key) { return TextField(object, key).value_or(""); }

std::optional<long long> IntegerField(const Json& object, std::string_view key) {
    const Json* value = Typed(object, key, FieldType::Integer);
    if (value == nullptr) return std::nullopt;
    return value->get<long long>();
}

std::optional<bool> TruthField(const Json& object, std::string_view key) {
    const Json* value = Typed(object, key, FieldType::Truth);
    if (value == nullptr) return std::nullopt;
    return value->get<bool>();
}

const Json* ObjectField(const Json& object, std::string_view key) { return Typed(object, key, FieldType::Object); }

const Json* ListField(const Json& object, std::string_view key) { return Typed(object, key, FieldType::List); }

std::vector<const Json*> ObjectItems(const Json& object, std::string_view key) {
    std::vector<const Json*> items;
    if (const Json* list = ListField(object, key)) {
        for (const Json& item : *list) {
            if (item.is_object()) items.push_back(&item);
        }
    }
    return items;
}

std::optional<std::vector<std::uint8_t>> HexField(const Json& object, std::string_view key) {
    const auto text = TextField(object, key);
    if (!text) return std::nullopt;
    return BytesFromHex(*text);
}

std::string RequiredText(const Json& object, std::string_view key, const Place& place) {
    return Required(object, key, FieldType::Text, place).get<std::string>();
}

long long RequiredInteger(const Json& object, std::string_view key, const Place& place) {
    return Required(object, key, FieldType::Integer, place).get<long long>();
}

bool RequiredTruth(const Json& object, std::string_view key, const Place& place) {
    return Required(object, key, FieldType::Truth, place).get<bool>();
}

const Json& RequiredObject(const Json& object, std::string_view key, const Place& place) {
    return Required(object, key, FieldType::Object, place);
}

const Json& RequiredList(const Json& object, std::string_view key, const Place& place) {
    return Required(object, key, FieldType::List, place);
}

std::vector<std::uint8_t> RequiredHex(const Json& object, std::string_view key, const Place& place) {
    const std::string text = RequiredText(object, key, place);
    auto bytes = BytesFromHex(text);
    if (!bytes) {
        throw ReportError(place.Where + " has no " + place.What + " (\"" + std::string(key) + "\" is \"" +
                          Shortened(Escaped(text), 20) + "\", not hex digits in pairs)");
    }
    return *bytes;
}

std::optional<std::string> NullableText(const Json& object, std::string_view key, const Place& place) {
    const Json* value = Nullable(object, key, FieldType::Text, place);
    if (value == nullptr) return std::nullopt;
    return value->get<std::string>();
}

const Json* NullableObject(const Json& object, std::string_view key, const Place& place) {
    return Nullable(object, key, FieldType::Object, place);
}

}  // namespace vek::report
