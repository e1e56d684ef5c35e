// The real program, started as subprocesses: page values outlive the client and do not depend on
// the folder it was started from.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/client_process.h"
#include "standin/standin_server.h"

namespace fs = std::filesystem;

namespace {

// Generous: a start under a loaded test machine can be slow; nothing here measures time.
constexpr int kSeconds = 90;

// The report of the page's call for run `run`: the value it named `op`, once it arrived.
std::optional<std::string> Report(const StandinServer& standin, const std::string& run, const std::string& op)
{
    for (const StandinRequest& request : standin.Requests()) {
        if (request.path != "/store/report" || request.query.find("run=" + run) == std::string::npos)
            continue;
        const size_t at = request.query.find(op + "=");
        if (at != std::string::npos)
            return request.query.substr(at + op.size() + 1, request.query.find('&', at) - at - op.size() - 1);
    }
    return std::nullopt;
}

// The stand-in serves the client's start page, which does what the client's command line says.
TEST(ProgramStore, ValueSurvivesARestartFromAnotherWorkingDirectory)
{
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const fs::path first = sandbox.Folder() / "first";
    const fs::path second = sandbox.Folder() / "second";
    fs::create_directories(first);
    fs::create_directories(second);

    std::optional<std::string> stored;
    {
        ClientProcess client(sandbox, {"op=set", "key=greeting", "value=%E4%BD%A0%E5%A5%BD", "run=1"}, "first", first);
        EXPECT_TRUE(WaitUntil([&] { return (stored = Report(standin, "1", "set")).has_value(); }, kSeconds * 1000))
            << client.Stderr();
    } // killed: a client ends abruptly, as it always does
    EXPECT_EQ(stored, "ok");

    std::optional<std::string> read;
    {
        ClientProcess client(sandbox, {"op=get", "key=greeting", "run=2"}, "second", second);
        EXPECT_TRUE(WaitUntil([&] { return (read = Report(standin, "2", "get")).has_value(); }, kSeconds * 1000))
            << client.Stderr();
    }
    EXPECT_EQ(read, "你好");

    // The file lies next to the program, never in a working directory.
    EXPECT_TRUE(fs::exists(sandbox.Folder() / "vks.dat"));
    EXPECT_FALSE(fs::exists(first / "vks.dat"));
    EXPECT_FALSE(fs::exists(second / "vks.dat"));
}

} // namespace
