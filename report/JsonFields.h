#pragma once

// The one way the report's programs read a field of a JSON document, with one set of rules:
//
// - A field holds the type the format gives it, or it is absent. Missing, null and another
//   type are all absent; they differ only in what a message says.
// - A field the reader cannot do without that is absent is a ReportError (ReportReader.cpp),
//   whose message names the field and what stood there; the programs print it and exit 2.
// - A field that only adds to what is shown (the parts and their flags) reads as absent and
//   the reading goes on: a newer writer of the same version may have written it otherwise.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportFormat.h"

namespace vek::report {

// A document that is not a report this program can read; what() says why.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What stands in the field, for a message: "\"hex\" is missing", "\"hex\" is null",
// "\"hex\" is a number, not a text". Empty when the field holds its type.
enum class FieldType { Text, Integer, Truth, Object, List };
std::string Absence(const Json& object, std::string_view key, FieldType type);

// The optional forms: the value, or nothing when the field is absent.
std::optional<std::string> TextField(const Json& object, std::string_view key);
std::string TextOf(const Json& object, std::string_view key);  // empty when absent
std::optional<long long> IntegerField(const Json& object, std::string_view key);
std::optional<bool> TruthField(const Json& object, std::string_view key);
const Json* ObjectField(const Json& object, std::string_view key);
const Json* ListField(const Json& object, std::string_view key);
// The items of a list field that are objects; none when the field is absent.
std::vector<const Json*> ObjectItems(const Json& object, std::string_view key);
// The bytes of a text field of hex digits; nothing when absent or not hex.
std::optional<std::vector<std::uint8_t>> HexField(const Json& object, std::string_view key);

}  // namespace vek::report
