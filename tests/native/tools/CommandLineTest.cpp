#include "tools/common/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/tools/CommandLineCases.h"

namespace vek::tools {
namespace {

TEST(CommandLineTest, QuotesEachArgumentSoThatItsSplitGivesItBack) {
    for (const test::CommandLineCase& c : test::CommandLineCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuotedArgument(c.argument), c.quoted);
    }
}

TEST(CommandLineTest, PutsTheProgramInQuotesAndSeparatesTheArgumentsBySingleSpaces) {
    EXPECT_EQ(CommandLine(R"(C:\build folder\VekHost.exe)", {}), R"("C:\build folder\VekHost.exe")");
    // The program name is split without escapes: its backslashes stay single, even last.
    EXPECT_EQ(CommandLine("VekLoadHost.exe", {R"(C:\a b\)", "", "GetBindingBios", "com"}),
              R"("VekLoadHost.exe" "C:\a b\\" "" GetBindingBios com)");
}

}  // namespace
}  // namespace vek::tools
