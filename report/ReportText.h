#pragma once

// How the report writes bytes and texts: hex for the exact bytes, an escaped form that a
// terminal shows as it stands, and UTF-8 for the JSON output.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vek::report {

// Two lower-case hex digits per byte, no separator.
std::string Hex(std::span<const std::uint8_t> bytes);

// The bytes of an even number of hex digits, either case; nothing for anything else.
std::optional<std::vector<std::uint8_t>> BytesFromHex(std::string_view hex);

// The one rule for showing bytes from outside (firmware, the platform, a report file):
// printable ASCII as it stands, a backslash doubled, every other byte as \xNN. Every such
// value passes through it once, where it goes to the screen; the JSON's escaped texts are
// written with it too.
std::string Escaped(std::span<const std::uint8_t> bytes);
std::string Escaped(std::string_view text);

// A name the program gives a part (a drive's path "\\.\PhysicalDrive0", a property's or an
// adapter's name) as the program wrote it: Escaped, but a backslash as it stands. A name read
// from a report file passes through it too, so that no byte of it reaches the screen raw.
std::string EscapedName(std::string_view name);

// The value escaped and in double quotes, cut to at most width characters inside them
// without splitting an escape; a cut one ends in "...".
std::string QuotedEscaped(std::string_view text, std::size_t width);

// The bytes that Escaped gave this text from; nothing for a text it cannot have given.
std::optional<std::string> Unescaped(std::string_view text);

// UTF-16 code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// A hardware address as pairs of upper-case hex digits joined by '-': 00-0C-29-12-34-56.
std::string FormatAddress(std::span<const std::uint8_t> address);

// At most width characters of text; a cut one ends in "...".
std::string Shortened(std::string_view text, std::size_t width);

// Shortened, but a cut never splits a UTF-8 sequence.
std::string ShortenedUtf8(std::string_view text, std::size_t width);

}  // namespace vek::report
