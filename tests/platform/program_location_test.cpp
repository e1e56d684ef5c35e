/*
 * Checks that Current names the running test binary, with a folder that ends in '/' and prefixes
 * the path, and that FromPath splits off the folder, giving "./" for a bare name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/program_location.h"

TEST(ProgramLocation, CurrentIsThisTestBinary)
{
    const ProgramLocation here = ProgramLocation::Current();
    EXPECT_EQ(std::filesystem::path(here.path).filename(), "platform_tests");
    EXPECT_EQ(here.folder.back(), '/');
    EXPECT_EQ(here.path.rfind(here.folder, 0), 0u);
}

TEST(ProgramLocation, FromPathSplitsFolder)
{
    EXPECT_EQ(ProgramLocation::FromPath("/opt/k/HvClinetV3.0").folder, "/opt/k/");
    EXPECT_EQ(ProgramLocation::FromPath("HvClinetV3.0").folder, "./");
}
