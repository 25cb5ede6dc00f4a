// The programs' one way of starting a child: its command line, split by the system's own
// parser and by a child's C runtime, gives back every argument, and a child in a folder with
// a space in its path runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WindowsHeaders.h"
#include "tests/native/tools/CommandLineCases.h"
#include "tools/common/ChildProcess.h"
#include "tools/common/CommandLine.h"

#include <shellapi.h>

namespace vek::tools {
namespace {

std::wstring Widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::vector<std::string> AllCaseArguments() {
    std::vector<std::string> arguments;
    for (const test::CommandLineCase& c : test::CommandLineCases) arguments.emplace_back(c.argument);
    return arguments;
}

// What CommandLineToArgvW makes of the line, the program first.
std::vector<std::wstring> SplitBySystem(const std::string& line) {
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(Widened(line).c_str(), &count);
    std::vector<std::wstring> out;
    if (split == nullptr) return out;
    for (int i = 0; i < count; ++i) out.emplace_back(split[i]);
    LocalFree(split);
    return out;
}

std::string Hex(const std::string& text) {
    std::string out;
    char pair[3];
    for (const unsigned char c : text) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        out += pair;
    }
    return out;
}

// The folder of this test program, with a trailing backslash.
std::string OwnFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

TEST(ChildProcessWineTest, TheSystemsSplitGivesBackEachArgument) {
    const std::string program = R"(C:\build folder\child.exe)";
    for (const test::CommandLineCase& c : test::CommandLineCases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::wstring> split = SplitBySystem(CommandLine(program, {std::string(c.argument)}));
        ASSERT_EQ(split.size(), 2u);
        EXPECT_EQ(split[0], Widened(program));
        EXPECT_EQ(split[1], Widened(std::string(c.argument)));
    }
    // All of them on one line: no argument runs into the next.
    const std::vector<std::string> arguments = AllCaseArguments();
    const std::vector<std::wstring> split = SplitBySystem(CommandLine(program, arguments));
    ASSERT_EQ(split.size(), arguments.size() + 1);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        SCOPED_TRACE(test::CommandLineCases[i].name);
        EXPECT_EQ(split[i + 1], Widened(arguments[i]));
    }
}

TEST(ChildProcessWineTest, AChildInAFolderWithASpaceGetsEachArgumentAndItsOutputAndExitCodeComeBack) {
    const std::string child = OwnFolder() + "folder with space\\vek_echo_arguments.exe";
    const std::vector<std::string> arguments = AllCaseArguments();
    const ChildRun run = RunChild(child, arguments);
    ASSERT_TRUE(run.Ran) << child << ": error " << run.Error;
    EXPECT_EQ(run.ExitCode, arguments.size());
    std::string expected;
    for (const std::string& argument : arguments) expected += Hex(argument) + "\r\n";  // the child's text mode
    EXPECT_EQ(run.Output, expected);
}

TEST(ChildProcessWineTest, StandardErrorComesBackInTheOutputWhenMerged) {
    const std::string child = OwnFolder() + "folder with space\\vek_echo_arguments.exe";
    const ChildRun merged = RunChild(child, {"--stderr", "a b"}, {.MergeStandardError = true});
    ASSERT_TRUE(merged.Ran) << child << ": error " << merged.Error;
    EXPECT_EQ(merged.ExitCode, 2u);
    EXPECT_EQ(merged.Output, Hex("--stderr") + "\r\n" + Hex("a b") + "\r\n");
    const ChildRun apart = RunChild(child, {"--stderr", "a b"});
    ASSERT_TRUE(apart.Ran);
    EXPECT_EQ(apart.Output, "");
}

TEST(ChildProcessWineTest, ATimeLimitEndsAChildThatDoesNotEndAndKeepsWhatItWrote) {
    const std::string child = OwnFolder() + "folder with space\\vek_echo_arguments.exe";
    const DWORD start = GetTickCount();
    const ChildRun run = RunChild(child, {"--hang"}, {.TimeLimitMs = 1000});
    EXPECT_FALSE(run.Ran);
    EXPECT_TRUE(run.TimedOut);
    EXPECT_EQ(run.Error, static_cast<unsigned long>(ERROR_TIMEOUT));
    EXPECT_EQ(run.Output, Hex("--hang") + "\r\n");
    EXPECT_LT(GetTickCount() - start, 30000u);
    // Within its limit a child runs as without one.
    const ChildRun quick = RunChild(child, {"x"}, {.TimeLimitMs = 60000});
    EXPECT_TRUE(quick.Ran);
    EXPECT_FALSE(quick.TimedOut);
    EXPECT_EQ(quick.ExitCode, 1u);
    EXPECT_EQ(quick.Output, Hex("x") + "\r\n");
}

TEST(ChildProcessWineTest, AProgramThatCannotStartGivesTheSystemsError) {
    const ChildRun run = RunChild(OwnFolder() + "folder with space\\no such program.exe", {"--raw"});
    EXPECT_FALSE(run.Ran);
    EXPECT_EQ(run.Error, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(run.Output, "");
}

}  // namespace
}  // namespace vek::tools
