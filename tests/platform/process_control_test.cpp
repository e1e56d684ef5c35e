// Starting a program from its open descriptor, and the hard end after a deadline.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/process_control.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

class ProcessControlTest : public testing::Test {
protected:
    // A script that appends `word`, its argument count and how many descriptors it holds on the file
    // "secret" to the marker.
    fs::path Script(const std::string& name, const std::string& word, fs::perms mode = fs::perms::owner_all)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path) << "#!/bin/sh\necho \"" << word << " $# $(ls -l /proc/$$/fd | grep -c secret)\" >> '"
                            << Marker().string() << "'\n";
        fs::permissions(path, mode);
        return path;
    }
    fs::path Marker() const { return m_folder / "marker"; }
    std::string WaitForMarker() const
    {
        WaitUntil([&] { return fs::exists(Marker()); }, 5000);
        return ReadFile(Marker());
    }

    ScratchFolder m_scratch;
    const fs::path m_folder = m_scratch.Path();
    LinuxProcessControl m_control;
};

TEST_F(ProcessControlTest, TheFileOpenAtTheDescriptorRunsWhateverItsPathNamesByThen)
{
    const int fd = ::open(Script("installer", "checked").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Another file put in its place after the check.
    fs::rename(Script("swapped", "swapped"), m_folder / "installer");
    // Descriptors of the caller do not go along.
    std::ofstream(m_folder / "secret") << "x";
    const int extra = ::open((m_folder / "secret").c_str(), O_RDONLY);

    EXPECT_TRUE(m_control.StartDetachedFile(fd, "VireroPelvane"));
    EXPECT_EQ(WaitForMarker(), "checked 0 0\n");
    ::close(extra);
    ::close(fd);
}

TEST_F(ProcessControlTest, AFileThatCannotRunIsReportedAndNothingStarts)
{
    struct Case {
        const char* name;
        std::string content;
        fs::perms mode;
    };
    for (const Case& c : {Case{"NotExecutable", "", fs::perms::owner_read | fs::perms::owner_write},
                          Case{"NotAProgram", "plain text, neither a script nor a binary\n", fs::perms::owner_all},
                          Case{"MissingInterpreter", "#!/nonexistent/sh\n", fs::perms::owner_all}}) {
        fs::path path = Script(c.name, c.name, c.mode);
        if (!c.content.empty())
            std::ofstream(path) << c.content;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(m_control.StartDetachedFile(fd, "VireroPelvane")) << c.name;
        ::close(fd);
    }
    EXPECT_FALSE(m_control.StartDetachedFile(-1, "VireroPelvane"));
    // A start that may run goes the same way after them: the marker then holds its line alone.
    const int allowed = ::open(Script("allowed", "allowed").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(allowed, 0);
    EXPECT_TRUE(m_control.StartDetachedFile(allowed, "VireroPelvane"));
    ::close(allowed);
    EXPECT_EQ(WaitForMarker(), "allowed 0 0\n");
}

// The hard end comes from a thread of its own while the main thread hangs, with the code asked for.
TEST(ProcessControlDeathTest, HardEndAfterTheDelayWhileTheMainThreadHangs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LinuxProcessControl process;
            process.TerminateCurrentAfter(0, 100ms);
            std::this_thread::sleep_for(60s);
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
