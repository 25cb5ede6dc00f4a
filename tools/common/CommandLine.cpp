#include "tools/common/CommandLine.h"

namespace vek::tools {

std::string QuotedArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows: then 2n of them give n, and one
        // more makes the quote itself literal.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        out += c;
        backslashes = 0;
    }
    // The closing quote follows the trailing backslashes, so they are doubled too.
    out.append(2 * backslashes, '\\');
    out += '"';
    return out;
}

std::string CommandLine(std::string_view program, const std::vector<std::string>& arguments) {
    std::string line = "\"";
    line.append(program).append("\"");
    for (const std::string& argument : arguments) line.append(" ").append(QuotedArgument(argument));
    return line;
}

}  // namespace vek::tools
