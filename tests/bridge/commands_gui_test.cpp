/*
 * Exercises the bridge commands that act on the window, the frames, the keyboard, the clipboard
 * and other processes, in the page that the BridgeGui fixture loads. Each test sets off a command
 * through a binding call, a key press or a mouse click, waits for the page's own records (loads,
 * fullScreenCalls, keysSeen), and then checks the window geometry, the clipboard, the started
 * processes or the server's request counts. The last test compares CombineUrl with the engine's
 * own URL constructor on the same inputs.
 */
#include "support/bridge_gui_harness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>

#include "bridge/hv_combine_url.h"

namespace {

TEST_F(BridgeGui, ReloadIframeReloadsOnlyTheNamedFrameOfAnySiteAfterTheCallReturned)
{
    // pageMark is set once per main document; finding it unchanged at the end shows the main page
    // was never reloaded.
    const QString mark = EvalIn(page, "", "String(pageMark)").toString();
    // Right after the call nothing has happened yet: the message runs once the call has returned.
    EXPECT_EQ(EvalIn(page, "same", "reloadIframe('same'); top.loads.same").toInt(), 1);
    ASSERT_TRUE(WaitFor("loads.same === 2"));
    // The frame's name holds quotes and markup, and the extra argument is ignored.
    EXPECT_EQ(CallIn(page, "", "reloadIframe('q\"\\'</script><b>', 'extra')"), QStringLiteral("undefined"));
    ASSERT_TRUE(WaitFor("loads[\"q\\\"'</script><b>\"] === 2"));
    // A frame of another site, whose name its parent cannot read.
    CallIn(page, "", "reloadIframe('cross')");
    ASSERT_TRUE(WaitFor("loads.cross === 2"));
    // Unknown and empty names must reload nothing; the same frame's reload below gives them time
    // before the counts are read.
    CallIn(page, "", "reloadIframe('no such frame')");
    CallIn(page, "", "reloadIframe('')");
    // Checked once more frames had time to load: only the named ones did, the page itself did not.
    EvalIn(page, "", "reloadIframe('same'); 0");
    ASSERT_TRUE(WaitFor("loads.same === 3"));
    // Only the named frames' counts rose: cross and the odd-named frame once each, same twice.
    EXPECT_EQ(EvalIn(page, "", kLoadsScript).toString(),
              QStringLiteral(R"([["cross",2],["evil",1],["q\"'</script><b>",2],["same",3]])"));
    EXPECT_EQ(EvalIn(page, "", "String(pageMark)").toString(), mark);
}

TEST_F(BridgeGui, ShowWindowFullScreenTwiceGoesInAndOut)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // Right after the call the page has seen no change, since the command runs after the call
    // returns.
    EXPECT_EQ(EvalIn(page, "", "showWindowFullScreen(); fullScreenCalls.length").toInt(), 0);
    ASSERT_TRUE(WaitFor("fullScreenCalls.length === 1"));
    // Worked through for a 768-pixel screen at y 0: bottom() is 767, so the window sits at -31
    // with height 768 + 31 = 799.
    EXPECT_EQ(host->geometry(), QRect(screen.x(), -31, screen.width(), screen.bottom() + 1 + 31));
    // The second call, from another site's frame, toggles back; its argument does not choose the
    // direction.
    EXPECT_EQ(CallIn(page, "cross", "showWindowFullScreen(true)"), QStringLiteral("undefined"));
    ASSERT_TRUE(WaitFor("fullScreenCalls.length === 2"));
    // Leaving full screen gives the screen's available geometry.
    EXPECT_EQ(host->geometry(), QRect(0, 0, work.width(), work.bottom() + 1));
    EXPECT_EQ(EvalIn(page, "", "JSON.stringify(fullScreenCalls)").toString(), QStringLiteral("[false,true]"));
}

TEST_F(BridgeGui, F11AndEscToggleFullScreenAndNeverReachThePage)
{
    view->activateWindow();
    // Keys go to the view's focus proxy, the widget that receives input for the page.
    QWidget* input = view->focusProxy();
    ASSERT_TRUE(input);
    input->setFocus();
    QTest::keyClick(input, Qt::Key_F11);
    ASSERT_TRUE(WaitFor("fullScreenCalls.length === 1"));
    EXPECT_EQ(host->geometry().top(), -31);
    // Esc with Shift held still leaves full screen.
    QTest::keyClick(input, Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor("fullScreenCalls.length === 2"));
    // A normal key afterwards, waited for, marks the point by which any earlier key would have
    // reached the page.
    QTest::keyClick(input, Qt::Key_A);
    ASSERT_TRUE(WaitFor("keysSeen.includes('a')"));
    // The page saw the other keys (Shift among them), but neither F11 nor Esc.
    EXPECT_EQ(EvalIn(page, "", "JSON.stringify([fullScreenCalls, keysSeen.filter(k => k !== 'Shift')])").toString(),
              QStringLiteral(R"([[false,true],["a"]])"));
}

TEST_F(BridgeGui, APagesOwnFullScreenRequestsToggleToo)
{
    // A click is a user gesture, which the request needs.
    const QVariantList at = EvalIn(page, "",
                                   "(function () { const r = document.getElementById('full')"
                                   ".getBoundingClientRect(); return [r.x + 5, r.y + 5]; })()")
                                .toList();
    ASSERT_EQ(at.size(), 2);
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
    ASSERT_TRUE(WaitFor("fullScreenCalls.length === 1"));
    EXPECT_EQ(host->geometry().top(), -31);
    // Leaving through the page's own exitFullscreen() call also toggles, restoring the top edge to
    // 0.
    EvalIn(page, "", "document.exitFullscreen(); 0");
    ASSERT_TRUE(WaitFor("fullScreenCalls.length === 2"));
    EXPECT_EQ(host->geometry().top(), 0);
}

TEST_F(BridgeGui, CtrlVBringsACopiedImageFileIntoThePage)
{
    const ClipboardHold clipboardHold;
    QTemporaryDir dir;
    // A real PNG file on disk, copied as a file URL and as its path text.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = dir.path() + QStringLiteral("/copied picture.png");
    ASSERT_TRUE(image.save(path, "PNG"));
    // setMimeData gives the clipboard ownership of this object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    data->setText(path);
    QGuiApplication::clipboard()->setMimeData(data);

    // The editor must have focus in the page and the view must have focus in Qt for Ctrl+V to
    // reach the editor.
    EvalIn(page, "", "document.getElementById('editor').focus(); 0");
    view->focusProxy()->setFocus();
    QTest::keyClick(view->focusProxy(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor("document.querySelectorAll('#editor img').length === 1"));
    const QString source = EvalIn(page, "", "document.querySelector('#editor img').src").toString();
    // Only a prefix of the data URL is compared; a failure prints its first 80 characters.
    EXPECT_TRUE(source.startsWith(QLatin1String("data:image/jpg;base64,iVBORw0KGgo"))) << source.left(80).toStdString();
    // The file list and text stay on the clipboard for other programs.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
}

TEST_F(BridgeGui, OpenBrowserInstanceStartsTheProgramOnTheResolvedUrl)
{
    // '../next.html' from /bridge/frame.html?cross gives /next.html; the quotes and the space
    // become %22 and %20, so the URL stays one argument.
    EXPECT_EQ(CallIn(page, "cross", "openBrowserInstance('../next.html?a=\"1 2\"')"), QStringLiteral("undefined"));
    ASSERT_EQ(processes.started.size(), 1u);
    // The program path is the one the harness configures for the platform.
    EXPECT_EQ(processes.started[0].program, "/opt/hv/HvClinetV3.0");
    EXPECT_EQ(processes.started[0].arguments,
              std::vector<std::string>{"/NewInstance:http://localhost:" + std::to_string(server.Port()) +
                                       "/next.html?a=%221%202%22"});
}

TEST_F(BridgeGui, ReloadPageLoadsThePageAgainFromTheServer)
{
    const size_t before = server.CountRequests("/bridge/main.html");
    const QString mark = EvalIn(page, "", "String(pageMark)").toString();
    // Called from a frame, synchronously from the main frame: a frame's answer would be lost in the reload.
    EXPECT_EQ(CallIn(page, "", "document.getElementById('same').contentWindow.reloadPage()"),
              QStringLiteral("undefined"));
    // The server's count of main page requests shows that the page came from the server again;
    // this wait gets a larger limit of 20000.
    ASSERT_TRUE(WaitUntil([&] { return server.CountRequests("/bridge/main.html") == before + 1; }, 20000));
    // A new pageMark and four frames in the new document's load counters show that the reload
    // finished.
    EXPECT_TRUE(WaitFor(QStringLiteral("window.pageMark !== undefined && String(pageMark) !== %1 && "
                                       "Object.keys(loads).length === 4")
                            .arg(JsLiteral(mark))));
}

TEST_F(BridgeGui, CombineUrlAgreesWithTheEngine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"next.html", "http://a.example/dir/page.html"},
        {"../../../x/./y/../z", "http://a.example/d/e/f"},
        {"//b.example:80/p", "https://a.example/"},
        {"?q=a b", "http://a.example/d/p?x#f"},
        {"#frag", "http://a.example/d/p?x#f"},
        {"", "http://a.example/d/p?x#f"},
        {"HTTPS://B.EXAMPLE:443/A", "http://a.example/"},
        {"..\\up", "http://a.example/d/e/"},
        {" \tnext \n", "http://a.example/d/"},
        {"http:rel", "http://a.example/d/p"},
        {"文件.html", "http://a.example/d/"},
        {"page", "virero://welcome/index.html"},
        {"x", "file:///home/u/a.html"},
    };
    // For each pair, the engine's new URL(...).href in the main frame is the expected result.
    for (const auto& [relative, base] : cases) {
        const QString engine =
            EvalIn(page, "",
                   QStringLiteral("new URL(%1, %2).href")
                       .arg(JsLiteral(QString::fromUtf8(relative)), JsLiteral(QString::fromUtf8(base))))
                .toString();
        EXPECT_EQ(CombineUrl(relative, base), engine.toStdString()) << relative << " against " << base;
    }
}

} // namespace
