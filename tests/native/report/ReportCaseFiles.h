#pragma once

// The report cases as files, for the tests that hand the comparison file names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "ReportCases.h"

namespace vek::report::cases {

// A folder of the running test's own, in the build folder: ctest runs the tests of a program
// side by side, and other builds run the same tests at the same time.
inline std::string Folder() {
    const std::string folder =
        std::string(VEK_REPORT_TEST_FILES) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder);
    return folder;
}

// The case's file, "adapter-added.json", written for the program to read.
inline std::string Fixture(std::string name) {
    name.resize(name.size() - std::string_view(".json").size());
    return WriteFile(Folder(), name);
}

}  // namespace vek::report::cases
