// The program's Office servers: the suite's when it is installed, none ("not installed") without it.
#include <gtest/gtest.h>

#include "office/hv_office_automation.h"
#include "office/hv_word_automation.h"
#include "office/uno/hv_office_suite_servers.h"
#include "office_suite.h"

namespace {

// The three ProgIds that both tests check, so the absent and the present suite cover the same
// servers.
const std::u16string_view kProgIds[] = {Word::kProgId, Excel::kProgId, PowerPoint::kProgId};

} // namespace

TEST(OfficeSuiteServers, WithoutTheSuiteNothingIsRegistered)
{
    ProgIdRegistry registry;
    DesktopWindowBoard windows;
    // An empty suite path stands for an uninstalled suite; registration is then expected to give
    // no office object.
    EXPECT_EQ(HvRegisterOfficeSuite(registry, windows, TestFolder(), ""), nullptr);
    for (const auto progId : kProgIds) {
        ComPtr<IDispatch> server;
        // Each Create must fail as not registered, not merely return a null server.
        EXPECT_EQ(registry.Create(progId, server), REGDB_E_CLASSNOTREG);
    }
}

TEST(OfficeSuiteServers, WithTheSuiteTheThreeServersAreRegisteredOverOneProcess)
{
    ProgIdRegistry registry;
    DesktopWindowBoard windows;
    const std::string suite = HvFindOfficeProgram();
    // An empty path from the search fails the test here instead of skipping it.
    ASSERT_FALSE(suite.empty()) << "the office suite is not installed";
    const auto office = HvRegisterOfficeSuite(registry, windows, TestFolder(), suite);
    ASSERT_NE(office, nullptr);
    for (const auto progId : kProgIds)
        EXPECT_TRUE(registry.IsRegistered(progId));
    // Registering alone must leave the process unstarted, so the pid is still zero.
    EXPECT_EQ(office->StartedPid(), 0) << "the suite starts only on the first Office call";
}
