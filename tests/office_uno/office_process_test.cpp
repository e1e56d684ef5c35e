// The client's own suite: started once, reused, restarted after it died, and a suite it did not
// start is never ended by it.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <com/sun/star/frame/XStorable.hpp>

#include "office/uno/hv_office_process.h"
#include "office/uno/hv_uno_document.h"
#include "office_suite.h"

TEST(OfficeProcess, ConnectedSuiteIsReusedNotStartedAgain)
{
    OfficeDesktop();
    const pid_t pid = SharedOffice().StartedPid();
    ASSERT_NE(pid, 0);
    EXPECT_EQ(kill(pid, 0), 0);
    EXPECT_TRUE(SharedOffice().IsConnected());
    std::string error;
    EXPECT_TRUE(SharedOffice().Desktop(error).is()) << error;
    EXPECT_EQ(SharedOffice().StartedPid(), pid);
}

TEST(OfficeProcess, KilledSuiteIsNoticedAndStartedAgainOnTheNextCall)
{
    const std::string path = MakeDocument("killed.doc", "before the crash\n", "MS Word 97");
    std::string error;
    auto document = OpenHidden(path, false);
    ASSERT_TRUE(document);

    int ended = 0;
    const int handler = SharedOffice().AddEndedHandler([&] { ++ended; });
    const pid_t old = SharedOffice().StartedPid();
    ASSERT_EQ(kill(old, SIGKILL), 0);
    EXPECT_TRUE(WaitUntil([&] { return ended == 1; }, kSuiteWaitMs));
    EXPECT_FALSE(SharedOffice().IsConnected());

    // A call on a document of the dead suite fails at once instead of hanging.
    EXPECT_FALSE(document->Store(error));
    EXPECT_FALSE(error.empty());
    document.reset();

    auto again = OpenHidden(path, true);
    ASSERT_TRUE(again);
    EXPECT_NE(SharedOffice().StartedPid(), old);
    EXPECT_EQ(kill(SharedOffice().StartedPid(), 0), 0);
    EXPECT_TRUE(again->Close(error)) << error;
    SharedOffice().RemoveEndedHandler(handler);
    EXPECT_EQ(ended, 1);
}

TEST(OfficeProcess, SuiteEndedByItsUserIsNoticedAndStartedAgain)
{
    int ended = 0;
    const int handler = SharedOffice().AddEndedHandler([&] { ++ended; });
    const pid_t old = SharedOffice().StartedPid();
    // As when the user quits the suite from its own window.
    EXPECT_TRUE(OfficeDesktop()->terminate());
    EXPECT_TRUE(WaitUntil([&] { return ended == 1 && SharedOffice().StartedPid() == 0; }, kSuiteWaitMs));
    EXPECT_FALSE(SharedOffice().IsConnected());
    EXPECT_TRUE(OfficeDesktop().is());
    EXPECT_NE(SharedOffice().StartedPid(), old);
    EXPECT_NE(SharedOffice().StartedPid(), 0);
    SharedOffice().RemoveEndedHandler(handler);
    EXPECT_EQ(ended, 1);
}

TEST(OfficeProcess, SuiteStartedByAnotherIsUsedButNotEnded)
{
    OfficeDesktop();
    const pid_t suite = SharedOffice().StartedPid();
    {
        // A second client on the same profile: its start hands over to the running suite.
        HvOfficeStartOptions options;
        options.program = HvFindOfficeProgram();
        options.profileFolder = TestFolder() + "/profile";
        options.pipeName = HvOfficePipeName() + "_second";
        options.headless = true;
        HvOfficeProcess second(options);
        std::string error;
        ASSERT_TRUE(second.Desktop(error).is()) << error;
        EXPECT_EQ(second.StartedPid(), 0);
        second.Shutdown();
    }
    EXPECT_EQ(kill(suite, 0), 0);
    EXPECT_TRUE(SharedOffice().IsConnected());
    std::string error;
    EXPECT_TRUE(SharedOffice().Desktop(error)->getComponents().is()) << error;
}

TEST(OfficeProcess, PipeServedByASuiteOfAnotherProfileIsRefused)
{
    // Whatever answers on the pipe and is neither the suite started here nor one on the client's own
    // profile gets nothing: here the test's shared suite plays the stranger on the second pipe.
    OfficeDesktop();
    const pid_t stranger = SharedOffice().StartedPid();
    HvOfficeStartOptions options;
    options.program = HvFindOfficeProgram();
    options.profileFolder = TestFolder() + "/other-profile";
    options.pipeName = SharedOffice().PipeName();
    options.headless = true;
    options.connectTimeoutMs = 60000;
    HvOfficeProcess second(options);
    std::string error;
    EXPECT_FALSE(second.Desktop(error).is());
    EXPECT_EQ(error, "the office suite's pipe is served by a process this client did not start");
    EXPECT_EQ(second.StartedPid(), 0);
    EXPECT_EQ(kill(stranger, 0), 0);
    EXPECT_TRUE(SharedOffice().IsConnected());
}

TEST(OfficeProcess, PipeMadeByAnotherUserIsRefused)
{
    HvOfficeStartOptions options;
    options.program = HvFindOfficeProgram();
    options.profileFolder = TestFolder() + "/taken-profile";
    options.pipeName = HvOfficePipeName();
    options.headless = true;
    const std::string path = HvOfficePipePath(getuid(), options.pipeName);
    std::ofstream(path) << "taken";
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << "the test needs root to play another user";
    HvOfficeProcess office(options);
    std::string error;
    EXPECT_FALSE(office.Desktop(error).is());
    EXPECT_EQ(error, "the office suite's pipe " + path + " belongs to another user");
    EXPECT_EQ(office.StartedPid(), 0);
    std::filesystem::remove(path);
}

TEST(OfficeProcess, MissingSuiteIsReportedWithoutStarting)
{
    HvOfficeStartOptions options;
    options.profileFolder = TestFolder() + "/unused";
    options.pipeName = "unused";
    HvOfficeProcess none(options);
    std::string error;
    EXPECT_FALSE(none.Desktop(error).is());
    EXPECT_EQ(error, "the office suite is not installed");
    EXPECT_EQ(none.StartedPid(), 0);
}
