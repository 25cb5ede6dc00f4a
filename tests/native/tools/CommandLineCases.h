#pragma once

// Arguments whose quoting is easy to get wrong, with the text the command line must carry
// for each. The native test checks the text; the Wine tests split command lines built from
// the arguments with the system's own parsers and require the arguments back.

#include <string_view>

namespace vek::test {

struct CommandLineCase {
    const char* name;
    std::string_view argument;
    std::string_view quoted;
};

inline constexpr CommandLineCase CommandLineCases[] = {
    {"plain word", "--raw", "--raw"},
    {"empty", "", R"("")"},
    {"space", "with space", R"("with space")"},
    {"tab", "with\ttab", "\"with\ttab\""},
    {"only a space", " ", R"(" ")"},
    {"quotes", R"(say "hi")", R"("say \"hi\"")"},
    {"a quote alone", R"(")", R"("\"")"},
    {"backslashes without quoting stay single", R"(C:\folder\file.dll)", R"(C:\folder\file.dll)"},
    {"a trailing backslash without quoting", R"(C:\folder\)", R"(C:\folder\)"},
    {"a path with a space", R"(C:\build folder\VekHost.exe)", R"("C:\build folder\VekHost.exe")"},
    {"a trailing backslash inside quotes is doubled", R"(C:\build folder\)", R"("C:\build folder\\")"},
    {"two trailing backslashes inside quotes", R"(C:\build folder\\)", R"("C:\build folder\\\\")"},
    {"a backslash before a quote", R"(a\"b)", R"("a\\\"b")"},
    {"two backslashes before a quote", R"(a\\"b)", R"("a\\\\\"b")"},
    {"a network path", R"(\\server\share)", R"(\\server\share)"},
    {"backslashes not before a quote, quoted", R"(a\\b c)", R"("a\\b c")"},
};

}  // namespace vek::test
