// The real program: a page's liveUpdate brings an installer from the stand-in's HTTPS server, starts
// it and the client ends in order with 0.
#include <gtest/gtest.h>

#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/ui_package_writer.h"
#include "support/client_process.h"
#include "browser/hv_ui_package_urls.h"
#include "common/hv_build_settings.h"
#include "standin/standin_server.h"
#include "transfer/hv_update_digest.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Shared time limit: the marker wait takes it in milliseconds (90 000 ms), the exit wait in
// seconds.
constexpr int kSeconds = 90;

TEST(LiveUpdateProgram, AMatchingInstallerRunsAndTheClientEndsInOrderWithZero)
{
    // Serves the program's pages from HV_PROGRAM_WWW; the client's sandbox below is built on this
    // server.
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));

    ScratchFolder www, folder, temp;
    const std::string marker = folder / "ran.txt";
    // The installer is a shell script that appends "ran" and its argument count to the marker, so
    // "ran 0" shows it ran once with no arguments.
    WriteFile(www / "VireroPelvane", "#!/bin/sh\nprintf 'ran %s\\n' \"$#\" >> '" + marker + "'\n");
    StandinServer https(www.Path().string(), StandinServer::Scheme::Https);
    ASSERT_TRUE(https.Start(0));
    WriteFile(folder / "standin.pem", https.CertificatePem());
    const int fd = ::open((www / "VireroPelvane").c_str(), O_RDONLY | O_CLOEXEC);
    // The digest covers the same bytes the HTTPS server serves, keyed with the build's pass
    // phrase; if it cannot be computed the page gets an empty string.
    const std::string digest = ComputeUpdateDigest(fd, HvBuildSettings::kUpdatePassphrase).value_or("");
    ::close(fd);

    // The client's environment: the stand-in's certificate, and a temporary folder of the test's for
    // the update's private folder.
    ::setenv("HV_TEST_CA_FILE", (folder / "standin.pem").c_str(), 1);
    ::setenv("TMPDIR", temp.Path().c_str(), 1);
    ClientSandbox sandbox(standin);
    fs::create_directories(sandbox.CacheFolder());
    // Files in the cache folder that must be gone once the update has run.
    for (const char* name : {"a.tmp", "b.docx"})
        std::ofstream(sandbox.CacheFolder() / name) << "confidential";
    const QUrl startUrl(QString::fromStdString(sandbox.StartUrl()));
    // The page's script calls liveUpdate with the installer's HTTPS URL and its digest; it is
    // stored in extui.dat under the key of probe.js resolved against the start URL.
    const std::string probe = "liveUpdate('" + https.Origin() + "/VireroPelvane', '" + digest + "');";
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(startUrl.resolved(QUrl(QStringLiteral("probe.js")))), ".js", "", probe}});

    // The client starts while HV_TEST_CA_FILE and TMPDIR are set, so it inherits them; both are
    // removed right after, so the rest of the run does not see them.
    ClientProcess client(sandbox, {}, "client");
    ::unsetenv("HV_TEST_CA_FILE");
    ::unsetenv("TMPDIR");

    EXPECT_TRUE(WaitUntil([&] { return fs::exists(marker); }, kSeconds * 1000)) << client.Stderr();
    EXPECT_EQ(client.WaitForExit(kSeconds), 0) << client.Stderr();
    EXPECT_EQ(ReadFile(marker), "ran 0\n");
    EXPECT_FALSE(fs::exists(sandbox.CacheFolder() / "a.tmp"));
    EXPECT_FALSE(fs::exists(sandbox.CacheFolder() / "b.docx"));
    EXPECT_EQ(client.Stderr().find("HV_BOX"), std::string::npos) << client.Stderr();
    // The installer was downloaded exactly once.
    EXPECT_EQ(https.CountRequests("/VireroPelvane"), 1u);
}

} // namespace
