#pragma once

// The command line a Windows program receives is one string, which its C runtime (or
// CommandLineToArgvW) splits back into arguments. These functions write that string so that
// the split gives back exactly the arguments given, whatever spaces, quotes or backslashes
// they hold: a build folder with a space in its path is an ordinary argument.

#include <string>
#include <string_view>
#include <vector>

namespace vek::tools {

// One argument as the split reads it back. An argument without space, tab, newline or quote,
// and not empty, stands as it is; any other is put in quotes, where a quote is preceded by a
// backslash and the backslashes before a quote (the closing one included) are doubled.
// Backslashes elsewhere are literal and stay single.
std::string QuotedArgument(std::string_view argument);

// The whole command line: the program first, in quotes (the split takes a program name up to
// the closing quote, with no escapes, so a path with spaces needs nothing else; a file name
// never holds a quote), then each argument quoted as above, separated by single spaces.
std::string CommandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace vek::tools
