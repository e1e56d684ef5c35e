// Start-up of the real program, run as subprocesses under the test display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/client_process.h"

namespace fs = std::filesystem;

namespace {

// Generous: a start under a loaded test machine can be slow; nothing here measures time.
constexpr int kSeconds = 90;
// A message box appears in a client's stderr as a line of this form. These two are the
// second-instance box and the cache-cleared box.
constexpr char kSecondInstanceBox[] = "HV_BOX caption=系统提示 text=当前应用已经被打开！";
constexpr char kCacheClearedBox[] = "HV_BOX caption=系统提示 text=缓存数据已经清理完成！";

TEST(Startup, SecondInstanceShowsTheBoxAndEndsWhileTheFirstIsUntouched)
{
    // The sandbox supplies the cache folder and lock file that the clients started in it use.
    ClientSandbox sandbox;
    ClientProcess first(sandbox, {}, "first");
    // The first client holds the lock before the second starts, so the second is sure to find it
    // taken.
    ASSERT_TRUE(WaitForLockHolder(sandbox.LockFile(), first.Pid(), kSeconds)) << first.Stderr();
    ASSERT_TRUE(WaitForWindow(first.Pid(), "KestrovaV6.4", kSeconds));

    ClientProcess second(sandbox, {}, "second");
    // Meeting a taken lock is a normal end: the box is shown, then the exit code is 0.
    EXPECT_EQ(second.WaitForExit(kSeconds), 0);
    EXPECT_NE(second.Stderr().find(kSecondInstanceBox), std::string::npos) << second.Stderr();

    EXPECT_TRUE(first.Running());
    // The lock still belongs to the first client, and the first showed no box.
    EXPECT_EQ(LockHolder(sandbox.LockFile()), first.Pid());
    EXPECT_EQ(first.Stderr().find("HV_BOX"), std::string::npos) << first.Stderr();
}

TEST(Startup, NewInstanceBypassesTheLockAndAPlainStartSucceedsOnceTheFirstHasEnded)
{
    ClientSandbox sandbox;
    ClientProcess first(sandbox, {}, "first");
    ASSERT_TRUE(WaitForLockHolder(sandbox.LockFile(), first.Pid(), kSeconds)) << first.Stderr();

    // With /NewInstance: the extra client gets its window without taking the lock, which stays
    // with the first.
    ClientProcess extra(sandbox, {"/NewInstance:http://127.0.0.1:9/page"}, "extra");
    ASSERT_TRUE(WaitForWindow(extra.Pid(), "KestrovaV6.4", kSeconds)) << extra.Stderr();
    EXPECT_EQ(LockHolder(sandbox.LockFile()), first.Pid());
    EXPECT_EQ(extra.Stderr().find("HV_BOX"), std::string::npos) << extra.Stderr();

    // Once the first client is killed, a plain start takes the lock, and the extra client keeps
    // running.
    first.Kill();
    ClientProcess plain(sandbox, {}, "plain");
    ASSERT_TRUE(WaitForLockHolder(sandbox.LockFile(), plain.Pid(), kSeconds)) << plain.Stderr();
    EXPECT_TRUE(extra.Running());
    EXPECT_EQ(plain.Stderr().find("HV_BOX"), std::string::npos) << plain.Stderr();
}

// A page's URL may hold the browser's sub-process switch; the start is still a client's.
TEST(Startup, NewInstanceWithTheSubProcessSwitchInItsUrlShowsItsWindow)
{
    ClientSandbox sandbox;
    // --type= inside the URL belongs to /NewInstance:, so the start does not become a sub-process.
    ClientProcess extra(sandbox, {"/NewInstance:http://127.0.0.1:9/page?x=--type=renderer"}, "extra");
    EXPECT_TRUE(WaitForWindow(extra.Pid(), "KestrovaV6.4", kSeconds)) << extra.Stderr();
}

TEST(Startup, ClearCacheEmptiesAndRecreatesTheCacheFolderThenTheClientStarts)
{
    ClientSandbox sandbox;
    // A subfolder holding a file checks that clearing reaches below the top level.
    fs::create_directories(sandbox.CacheFolder() / "Local Storage");
    std::ofstream(sandbox.CacheFolder() / "a.tmp") << "x";
    std::ofstream(sandbox.CacheFolder() / "Local Storage" / "LOG") << "x";

    ClientProcess client(sandbox, {"/clearCache"}, "client");
    // The cleared box comes first, and only then does the client go on to take the lock.
    ASSERT_TRUE(client.WaitForStderr(kCacheClearedBox, kSeconds)) << client.Stderr();
    ASSERT_TRUE(WaitForLockHolder(sandbox.LockFile(), client.Pid(), kSeconds)) << client.Stderr();

    // The folder itself is made again after being emptied.
    EXPECT_TRUE(fs::is_directory(sandbox.CacheFolder()));
    EXPECT_FALSE(fs::exists(sandbox.CacheFolder() / "a.tmp"));
    EXPECT_FALSE(fs::exists(sandbox.CacheFolder() / "Local Storage" / "LOG"));
}

TEST(Startup, ClearCacheComesBeforeTheSingleInstanceCheck)
{
    ClientSandbox sandbox;
    ClientProcess first(sandbox, {}, "first");
    ASSERT_TRUE(WaitForLockHolder(sandbox.LockFile(), first.Pid(), kSeconds)) << first.Stderr();
    // Written while the first client runs, to show that the second start clears it before the lock
    // check ends that start.
    std::ofstream(sandbox.CacheFolder() / "b.pdf") << "x";

    ClientProcess again(sandbox, {"/clearCache"}, "again");
    EXPECT_EQ(again.WaitForExit(kSeconds), 0);
    const std::string boxes = again.Stderr();
    // The cache-cleared box must come first, because the second-instance box is searched for only
    // after it in stderr.
    const size_t cleared = boxes.find(kCacheClearedBox);
    ASSERT_NE(cleared, std::string::npos) << boxes;
    EXPECT_NE(boxes.find(kSecondInstanceBox, cleared), std::string::npos) << boxes;
    EXPECT_FALSE(fs::exists(sandbox.CacheFolder() / "b.pdf"));
    // Clearing while a first client runs leaves that client running.
    EXPECT_TRUE(first.Running());
}

class RegistrationRunTest : public testing::TestWithParam<const char*> {};

TEST_P(RegistrationRunTest, EndsStartUpBeforeTheCacheFolderAndWithoutAWindow)
{
    ClientSandbox sandbox;
    ClientProcess run(sandbox, {GetParam()}, "run");
    // Each registration switch ends with code 0 before the cache folder or lock file is made, and
    // shows no box.
    EXPECT_EQ(run.WaitForExit(kSeconds), 0);
    EXPECT_FALSE(fs::exists(sandbox.CacheFolder()));
    EXPECT_FALSE(fs::exists(sandbox.LockFile()));
    EXPECT_EQ(run.Stderr().find("HV_BOX"), std::string::npos) << run.Stderr();
}

// Both prefixes and mixed case are used across the register and unregister forms.
INSTANTIATE_TEST_SUITE_P(Switches, RegistrationRunTest,
                         testing::Values("/Register", "-regserver", "/RegisterPerUser", "/Unregister",
                                         "-UnregserverPerUser"));

} // namespace
