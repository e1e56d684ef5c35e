// The office suite's library as the client opens it on the first Office call, where the suite or
// the library is missing (the library itself, with the real suite, is tried by the program's tests).

#include <gtest/gtest.h>

#include "office/hv_office_automation.h"
#include "office/hv_office_suite_library.h"
#include "office/hv_word_automation.h"

namespace {

const char16_t* const kProgIds[] = {Word::kProgId, Excel::kProgId, PowerPoint::kProgId};

TEST(OfficeSuiteLibrary, WithoutTheSuiteNoOfficeServerIsRegistered)
{
    ProgIdRegistry registry;
    DesktopWindowBoard windows;
    DlopenLibraryLoader libraries;
    EXPECT_EQ(HvOfficeSuiteLibrary::Register(registry, windows, libraries, {"/nowhere/HvOfficeSuite.so", "/tmp", ""}),
              nullptr);
    for (const char16_t* progId : kProgIds) {
        ComPtr<IDispatch> server;
        EXPECT_EQ(registry.Create(progId, server), REGDB_E_CLASSNOTREG);
    }
}

// A library that cannot be opened fails each Office creation, as a suite that cannot be reached
// does, and leaves nothing to end.
TEST(OfficeSuiteLibrary, AMissingLibraryFailsEachCreationAndLeavesNothingToEnd)
{
    ProgIdRegistry registry;
    DesktopWindowBoard windows;
    DlopenLibraryLoader libraries;
    const auto suite = HvOfficeSuiteLibrary::Register(registry, windows, libraries,
                                                      {"/nowhere/HvOfficeSuite.so", "/tmp", "/usr/bin/true"});
    ASSERT_NE(suite, nullptr);
    testing::internal::CaptureStderr();
    for (const char16_t* progId : kProgIds) {
        ComPtr<IDispatch> server;
        EXPECT_EQ(registry.Create(progId, server), E_FAIL);
        EXPECT_EQ(server.Get(), nullptr);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // Said once, not at every call.
    EXPECT_EQ(said, "The office suite's library /nowhere/HvOfficeSuite.so cannot be loaded: Office documents cannot be "
                    "opened\n");
    EXPECT_TRUE(suite->EndAskingToSave());
    suite->EndAtOnce();
}

} // namespace
