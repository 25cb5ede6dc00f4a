#include "report/ReportText.h"

#include <cstdio>

namespace vek::report {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * bytes.size());
    for (std::uint8_t b : bytes) {
        out += Digits[b >> 4];
        out += Digits[b & 0x0F];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> BytesFromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::string Escaped(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::uint8_t c : bytes) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out;
}

std::string Escaped(std::string_view text) {
    return Escaped(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string EscapedName(std::string_view name) {
    std::string out;
    for (const char c : name) out += c == '\\' ? std::string(1, c) : Escaped(std::string_view(&c, 1));
    return out;
}

std::string QuotedEscaped(std::string_view text, std::size_t width) {
    const std::string whole = Escaped(text);
    if (whole.size() <= width) return "\"" + whole + "\"";
    std::string out;
    const std::size_t room = width < 3 ? 0 : width - 3;
    for (const char c : text) {
        const std::string piece = Escaped(std::string_view(&c, 1));
        if (out.size() + piece.size() > room) break;
        out += piece;
    }
    return "\"" + out + "...\"";
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7F) return std::nullopt;
        if (c != '\\') {
            out += static_cast<char>(c);
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string FormatAddress(std::span<const std::uint8_t> address) {
    std::string out;
    char pair[3];
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i != 0) out += '-';
        std::snprintf(pair, sizeof pair, "%02X", address[i]);
        out += pair;
    }
    return out;
}

std::string Shortened(std::string_view text, std::size_t width) {
    if (text.size() <= width) return std::string(text);
    if (width < 3) return std::string(text.substr(0, width));
    return std::string(text.substr(0, width - 3)) + "...";
}

std::string ShortenedUtf8(std::string_view text, std::size_t width) {
    if (text.size() <= width || width < 3) return Shortened(text, width);
    std::size_t cut = width - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

}  // namespace vek::report
