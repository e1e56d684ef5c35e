// liveUpdate over the stand-in's HTTPS server: the real progress window, downloads, digest check and
// a real detached start of a small installer script that records that it ran.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <list>

#include "bridge/hv_trusted_host.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "support/dialog_support.h"
#include "platform/process_control.h"
#include "support/fake_process_control.h"
#include "transfer/hv_curl_client.h"
#include "transfer/hv_live_update_service.h"
#include "transfer/hv_qt_live_update_window.h"
#include "transfer/hv_update_digest.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const ShownBox kDownloadFailed{"失败原因：下载文件失败！", "升级失败", MsgOwner::None};
const ShownBox kCheckFailed{"失败原因：下载文件时发生意外错误！（0068）", "升级失败", MsgOwner::None};
// The same passphrase goes to ComputeUpdateDigest and to the window's keys; the test's digests
// only match the window's when both use it.
constexpr const char* kPassphrase = "t3St#p";

// Records each box with what the update's window showed at that moment.
class SnapshotBoxes final : public IMessageBox {
public:
    using IMessageBox::Show;
    // Records each box, then copies the two labels of any update dialog open at that moment, so a
    // test can see the window's state when the box appeared. The answer is always Ok.
    MsgResult Show(const MessageBoxRequest& request) override
    {
        boxes.push_back({request.text, request.caption, request.owner});
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CLiveUpdateDlg*>(widget)) {
                statusLine = LabelText(*dialog, "statusLine");
                progressText = LabelText(*dialog, "progressText");
            }
        return MsgResult::Ok;
    }
    std::vector<ShownBox> boxes;
    std::string statusLine;
    std::string progressText;
};

class LiveUpdate : public testing::Test {
protected:
    void SetUp() override
    {
        // The script appends "ran <argument count>|<arguments>|<field 6 of /proc/$$/stat>", the
        // last being its session id, to the marker file.
        WriteFile(www / "installer",
                  "#!/bin/sh\n# test installer\nprintf 'ran %s|%s|%s\\n' \"$#\" \"$*\" \"$(cut -d' ' -f6 "
                  "/proc/$$/stat)\" >> '" +
                      marker + "'\n");
        // Index 12 is the 't' of "# test", so the flipped file is still a script, but one byte
        // differs and so does its digest.
        WriteFile(www / "flipped", ReadFile(www / "installer").replace(12, 1, "T"));
        // Four kilobytes of pattern that is not a program, so starting it fails even though its
        // digest matches.
        WriteFile(www / "notaprogram", StandinPattern(0, 4096));
        WriteFile(barrier, "#!/bin/sh\necho barrier >> '" + marker + "'\n");
        // Owner-only permissions that include execute, so the launcher can start the barrier
        // script.
        fs::permissions(barrier, fs::perms::owner_all);
        ASSERT_TRUE(https.Start(0));
        WriteFile(caFile, https.CertificatePem());
    }

    std::string Url(const std::string& path) const { return https.Origin() + path; }
    std::string DigestOf(const std::string& file) const
    {
        // The digest is computed from an open descriptor with the same passphrase; a failure gives
        // "", which never matches.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        const std::optional<std::string> digest = ComputeUpdateDigest(fd, kPassphrase);
        ::close(fd);
        return digest.value_or("");
    }

    HvLiveUpdateService Service(IProcessControl& processes, std::string ca)
    {
        // A std::list keeps every earlier window at a fixed address as more are added, and each
        // service refers to its window for the whole test.
        HvQtLiveUpdateWindow& window =
            windows.emplace_back(shown, cookies, processes, HvLiveUpdateKeys{kPassphrase, std::move(ca)});
        return HvLiveUpdateService(
            HvLiveUpdateSetup{shown, window, [](std::string_view url) { return IsTrustedHost(url, {"127.0.0.1"}); },
                              [this] { ++ended; }, updates.Path()});
    }
    void Update(const std::string& url, const std::string& digest, IProcessControl& processes)
    {
        Service(processes, caFile).RunLiveUpdate(url, digest);
    }
    void Update(const std::string& url, const std::string& digest) { Update(url, digest, launcher); }

    // The private folders the updates left.
    std::vector<fs::path> Leftovers() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(updates.Path()))
            found.push_back(entry.path());
        return found;
    }
    // Whether the installer script wrote its line; a start on a loaded machine may take long.
    bool InstallerRan() const
    {
        // Polls for the marker for up to 60,000 ms.
        return WaitUntil([&] { return fs::exists(marker); }, 60000);
    }
    // Nothing started: a script that may run is started the same way afterwards and, once it has
    // written, its line stands alone in the marker.
    bool NothingRan()
    {
        const int fd = ::open(barrier.c_str(), O_RDONLY | O_CLOEXEC);
        const bool started = fd >= 0 && launcher.StartDetachedFile(fd, "barrier");
        if (fd >= 0)
            ::close(fd);
        const bool arrived = started && InstallerRan();
        const std::string lines = ReadFile(marker);
        // Removing the marker lets the next case start from an empty record.
        fs::remove(marker);
        return arrived && lines == "barrier\n";
    }

    ScratchFolder www, updates, folder;
    const std::string marker = folder / "ran.txt";
    const std::string caFile = folder / "standin.pem";
    const std::string barrier = folder / "barrier";
    StandinServer https{www.Path().string(), StandinServer::Scheme::Https};
    SnapshotBoxes shown;
    HvCookieSynchronizer cookies;
    LinuxProcessControl launcher;
    std::list<HvQtLiveUpdateWindow> windows; // the services' windows, each as long as the test
    int ended = 0;
};

TEST_F(LiveUpdate, MatchingDigestStartsTheInstallerDetachedWithoutArgumentsAndEndsTheClient)
{
    // Directly and through a redirect on the same host.
    const std::string digest = DigestOf(www / "installer");
    // The redirect's target is passed escaped as a query value.
    for (const std::string& url : {Url("/installer"), Url("/transfer/redirect?to=" + QueryValue(Url("/installer")))}) {
        fs::remove(marker);
        ended = 0;
        Update(url, digest);
        ASSERT_TRUE(InstallerRan()) << url;
        const std::string line = ReadFile(marker);
        // "ran 0||" means no arguments and an empty argument list.
        EXPECT_TRUE(line.starts_with("ran 0||")) << line; // no arguments
        // getsid(0) is the test's own session; a different number in the line shows that the
        // installer runs in a session of its own.
        EXPECT_NE(line, "ran 0||" + std::to_string(::getsid(0)) + "\n") << "a session of its own";
        EXPECT_EQ(ended, 1) << url;
        EXPECT_TRUE(shown.boxes.empty()) << url;
    }
    // The installers stay where they ran from: private folders holding the checked file.
    const std::vector<fs::path> kept = Leftovers();
    // Two updates, two private folders, each kept with its checked installer inside.
    ASSERT_EQ(kept.size(), 2u);
    for (const fs::path& dir : kept) {
        EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all);
        EXPECT_EQ(fs::status(dir / "VireroPelvane").permissions(), fs::perms::owner_all);
        EXPECT_EQ(ReadFile(dir / "VireroPelvane"), ReadFile(www / "installer"));
    }
}

TEST_F(LiveUpdate, TheFileStartedIsTheFileChecked)
{
    FakeProcessControl processes;
    Update(Url("/installer"), DigestOf(www / "installer"), processes);
    ASSERT_EQ(processes.startedFiles.size(), 1u);
    const FakeProcessControl::StartedFile& started = processes.startedFiles[0];
    // The fake records a start from an open file under a fixed name with mode 0700. Its path lies
    // in the one folder left, and nothing was started by path.
    EXPECT_EQ(started.name, "VireroPelvane");
    EXPECT_EQ(started.bytes, ReadFile(www / "installer"));
    EXPECT_EQ(started.mode, 0700u);
    ASSERT_EQ(Leftovers().size(), 1u);
    EXPECT_EQ(started.path, (Leftovers()[0] / "VireroPelvane").string());
    EXPECT_TRUE(processes.started.empty());
    EXPECT_EQ(ended, 1);
}

TEST_F(LiveUpdate, ADigestThatDiffersInAnyWayRunsNothingAndDeletesTheFile)
{
    const std::string digest = DigestOf(www / "installer");
    std::string lower = digest;
    // This case expects a failure, so the digest comparison takes letter case into account.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    struct Case {
        const char* name;
        std::string path;
        std::string digest;
    };
    for (const Case& c :
         {Case{"LowerCase", "/installer", lower}, Case{"47Characters", "/installer", digest.substr(0, 47)},
          Case{"49Characters", "/installer", digest + "0"}, Case{"Empty", "/installer", ""},
          Case{"FlippedByteInTheFile", "/flipped", digest}}) {
        shown.boxes.clear();
        Update(Url(c.path), c.digest);
        EXPECT_EQ(shown.boxes, std::vector<ShownBox>{kCheckFailed}) << c.name;
        EXPECT_TRUE(NothingRan()) << c.name;
        EXPECT_EQ(ended, 0) << c.name;
        EXPECT_TRUE(Leftovers().empty()) << c.name;
        // The window had the whole file when it checked.
        EXPECT_EQ(shown.statusLine, "下载完成 " + Url(c.path)) << c.name;
        EXPECT_TRUE(shown.progressText.starts_with("进度：")) << shown.progressText;
    }
}

TEST_F(LiveUpdate, AFailedDownloadShowsTheDownloadBoxAndLeavesNothing)
{
    StandinServer gone;
    ASSERT_TRUE(gone.Start(0));
    // A port taken from a server that has since stopped, so nothing listens there.
    const int closedPort = gone.Port();
    gone.Stop();
    struct Case {
        const char* name;
        std::string url;
        std::string ca;
    };
    const std::string digest = DigestOf(www / "installer");
    for (const Case& c :
         {Case{"NotFound", Url("/transfer/notfound"), caFile},
          Case{"ConnectionRefused", "https://127.0.0.1:" + std::to_string(closedPort) + "/installer", caFile},
          Case{"UntrustedCertificate", Url("/installer"), ""},
          Case{"RedirectToAnotherHost",
               Url("/transfer/redirect?to=" +
                   QueryValue("https://localhost:" + std::to_string(https.Port()) + "/installer")),
               caFile}}) {
        shown.boxes.clear();
        Service(launcher, c.ca).RunLiveUpdate(c.url, digest);
        EXPECT_EQ(shown.boxes, std::vector<ShownBox>{kDownloadFailed}) << c.name;
        EXPECT_TRUE(NothingRan()) << c.name;
        EXPECT_EQ(ended, 0) << c.name;
        EXPECT_TRUE(Leftovers().empty()) << c.name;
    }
    // No case reached /installer: not through a redirect to localhost, and not past the untrusted
    // certificate.
    EXPECT_EQ(https.CountRequests("/installer"), 0u) << "the other host was never asked";
}

TEST_F(LiveUpdate, AnHttpUrlOrAnUntrustedHostIsRefusedBeforeAnyRequest)
{
    StandinServer http(www.Path().string());
    StandinServer other(www.Path().string(), StandinServer::Scheme::Https);
    ASSERT_TRUE(http.Start(0));
    ASSERT_TRUE(other.Start(0, "127.0.0.2"));
    const std::string digest = DigestOf(www / "installer");
    for (const std::string& url : {http.Origin() + "/installer", other.Origin() + "/installer",
                                   "https://user@" + https.Origin().substr(8) + "/installer"}) {
        shown.boxes.clear();
        Update(url, digest);
        EXPECT_EQ(shown.boxes, std::vector<ShownBox>{kDownloadFailed}) << url;
        EXPECT_EQ(ended, 0) << url;
    }
    EXPECT_TRUE(NothingRan());
    EXPECT_TRUE(http.Requests().empty());
    EXPECT_TRUE(other.Requests().empty());
    EXPECT_TRUE(https.Requests().empty());
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(LiveUpdate, AnInstallerThatCannotStartShowsTheBoxAndTheClientStays)
{
    // The digest matches, but the start fails; that also gives the check box, keeps the client
    // running and leaves no folder.
    Update(Url("/notaprogram"), DigestOf(www / "notaprogram"));
    EXPECT_EQ(shown.boxes, std::vector<ShownBox>{kCheckFailed});
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(Leftovers().empty());

    FakeProcessControl refusing;
    refusing.startSucceeds = false;
    shown.boxes.clear();
    Update(Url("/installer"), DigestOf(www / "installer"), refusing);
    // The file was handed to the process control once before the refusal.
    EXPECT_EQ(refusing.startedFiles.size(), 1u);
    EXPECT_EQ(shown.boxes, std::vector<ShownBox>{kCheckFailed});
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(LiveUpdate, TheWindowIgnoresEnterAndEscapeAndASecondUpdateWhileItRuns)
{
    HvLiveUpdateService service = Service(launcher, caFile);
    const std::string url = Url("/transfer/keepalive/stall?gate=escape");
    bool checked = false;
    QTimer timer;
    // The timer fires inside RunLiveUpdate's own event loop; it acts only once, when a visible
    // update dialog exists.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        CLiveUpdateDlg* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CLiveUpdateDlg*>(widget); d && d->isVisible())
                dialog = d;
        if (!dialog || checked)
            return;
        checked = true;
        EXPECT_EQ(dialog->windowTitle().toStdString(), "正在升级......");
        EXPECT_EQ(LabelText(*dialog, "statusLine"), "正在连接 127.0.0.1");
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Return);
        QTest::keyClick(dialog, Qt::Key_Enter);
        dialog->close();
        // An update started while one runs returns without showing a new dialog, and the open
        // dialog stays visible.
        service.RunLiveUpdate(Url("/installer"), DigestOf(www / "installer"));
        QApplication::processEvents();
        EXPECT_TRUE(dialog->isVisible());
        std::string reply;
        // A separate curl client releases the gate, so the stalled download ends and the first
        // update can finish.
        EXPECT_EQ(HvCurlClient(caFile).Get(Url("/transfer/release?gate=escape"), reply), 0);
    });
    timer.start(20);
    // No digest is 48 'A' characters, so the download that the gate releases fails the check, and
    // the installer is never requested.
    service.RunLiveUpdate(url, std::string(48, 'A'));
    EXPECT_TRUE(checked);
    EXPECT_EQ(shown.boxes, std::vector<ShownBox>{kCheckFailed});
    EXPECT_EQ(https.CountRequests("/installer"), 0u) << "no second update while one runs";
    EXPECT_TRUE(NothingRan());
    EXPECT_EQ(ended, 0);
}

} // namespace
