#pragma once

// The terminal the report's texts are laid out for: the raw view and the comparison.

#include <cstddef>
#include <string>
#include <string_view>

namespace vek::report {

inline constexpr std::size_t ScreenWidth = 100;
inline constexpr std::size_t NameWidth = 24;  // an export's name in its column

// The text with spaces after it up to width characters; a longer text as it is.
std::string Padded(std::string text, std::size_t width);

// The text as lines of at most ScreenWidth characters, broken at spaces, each appended to out:
// the first after `indent` spaces, the others after `continuation`.
void AppendWrapped(std::string& out, std::string_view text, std::size_t indent = 4, std::size_t continuation = 6);

}  // namespace vek::report
