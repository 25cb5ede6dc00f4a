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

}  // namespace vek::report
