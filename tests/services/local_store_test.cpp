#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/program_location.h"
#include "services/hv_local_store.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

using namespace std::string_literals;

struct RoundTripCase {
    const char* name;
    std::string value;
};

class LocalStoreRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(LocalStoreRoundTrip, ValueSurvivesReopeningTheFile)
{
    ScratchFolder folder;
    {
        HvLocalStore store(folder.File("vks.dat"));
        ASSERT_TRUE(store.Set("key", GetParam().value));
        EXPECT_EQ(store.Get("key"), GetParam().value);
    }
    HvLocalStore reopened(folder.File("vks.dat"));
    EXPECT_EQ(reopened.Get("key"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, LocalStoreRoundTrip,
                         testing::Values(RoundTripCase{"Empty", ""}, RoundTripCase{"Ascii", "v"},
                                         RoundTripCase{"Chinese", "中文值"}, RoundTripCase{"InnerNul", "a\0b\0"s},
                                         RoundTripCase{"OneMiB", std::string(1 << 20, 'x')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalStore, AbsentKeyAndEmptyKey)
{
    ScratchFolder folder;
    HvLocalStore store(folder.File("vks.dat"));
    EXPECT_EQ(store.Get("never-set"), "");
    EXPECT_FALSE(store.Set("", "v"));
    EXPECT_EQ(store.Get(""), "");
}

TEST(LocalStore, SecondSetReplacesTheFirst)
{
    ScratchFolder folder;
    HvLocalStore store(folder.File("vks.dat"));
    ASSERT_TRUE(store.Set("k", "first"));
    ASSERT_TRUE(store.Set("k", "second"));
    EXPECT_EQ(store.Get("k"), "second");
}

TEST(LocalStore, LeavesOnlyTheDataFileBetweenCommits)
{
    ScratchFolder folder;
    HvLocalStore store(folder.File("vks.dat"));
    ASSERT_TRUE(store.Set("k", "v"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"vks.dat"});
}

TEST(LocalStore, UnopenableStoreFailsQuietlyAndIsTriedAgain)
{
    ScratchFolder folder;
    // The folder does not exist yet, so the file cannot be created.
    HvLocalStore store(folder.File("later/vks.dat"));
    EXPECT_FALSE(store.Set("k", "v"));
    EXPECT_EQ(store.Get("k"), "");

    std::filesystem::create_directory(folder.Path() / "later");
    EXPECT_TRUE(store.Set("k", "v"));
    EXPECT_EQ(store.Get("k"), "v");
}

TEST(LocalStore, DamagedFileIsNeitherUsedNorOverwritten)
{
    ScratchFolder folder;
    const std::string garbage(4096, '\x5a');
    ASSERT_TRUE(WriteFile(folder / "vks.dat", garbage));

    HvLocalStore store(folder.File("vks.dat"));
    EXPECT_FALSE(store.Set("k", "v"));
    EXPECT_EQ(store.Get("k"), "");

    EXPECT_EQ(ReadFile(folder / "vks.dat"), garbage);
}

TEST(LocalStore, ProgramsStoreLiesNextToTheProgram)
{
    EXPECT_EQ(HvLocalStore::PathNextTo(ProgramLocation::Current()), ProgramLocation::Current().folder + "vks.dat");
    EXPECT_EQ(HvLocalStore::PathNextTo(ProgramLocation{"/opt/hv/HvClinetV3.0", "/opt/hv/"}), "/opt/hv/vks.dat");
}

// Runs `work` in a child process and returns its exit status (or the signal that ended it).
template <typename Work>
pid_t RunInChild(Work work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(LocalStore, ValueIsDurableWhenTheProcessIsKilledRightAfterSet)
{
    ScratchFolder folder;
    const std::string path = folder.File("vks.dat");
    const pid_t child = RunInChild([&] {
        HvLocalStore store(path);
        if (!store.Set("k", "kept"))
            ::_exit(1);
        ::raise(SIGKILL);
    });
    const int status = WaitFor(child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(HvLocalStore(path).Get("k"), "kept");
}

TEST(LocalStore, TwoProcessesWritingAtOnceLoseNothing)
{
    ScratchFolder folder;
    const std::string path = folder.File("vks.dat");
    constexpr int kWrites = 40;
    auto writer = [&](const std::string& prefix) {
        return [&, prefix] {
            HvLocalStore store(path);
            for (int i = 0; i < kWrites; ++i)
                if (!store.Set(prefix + std::to_string(i), std::to_string(i)))
                    ::_exit(1);
        };
    };
    const pid_t first = RunInChild(writer("a"));
    const pid_t second = RunInChild(writer("b"));
    ASSERT_EQ(WaitFor(first), 0);
    ASSERT_EQ(WaitFor(second), 0);

    HvLocalStore store(path);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(store.Get("a" + std::to_string(i)), std::to_string(i));
        EXPECT_EQ(store.Get("b" + std::to_string(i)), std::to_string(i));
    }
}

} // namespace
