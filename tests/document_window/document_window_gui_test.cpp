// The document window opened by a page's openUrlWithIE on real pages: returning first, modality,
// the title, the buttons and keys, the control's events, and the page methods from trusted and
// untrusted callers.
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <filesystem>
#include <fstream>

#include "document_window_gui.h"

namespace {

// Notes, when the first document window is shown, whether the opening call is still running.
class ShowWatcher final : public QObject {
public:
    // Holds a reference rather than a copy, so each Show event reads the flag as it stands at that
    // moment. The flag it is bound to must outlive the watcher.
    explicit ShowWatcher(const bool& insideOpen) : m_insideOpen(insideOpen) {}
    // Installed on qApp, so it sees every object's events. It returns false so that no event is
    // swallowed.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The check on shownInsideOpen tests whether the optional is empty, so only the first
        // document window's Show is recorded. A later one, such as a second window, cannot
        // overwrite it.
        if (event->type() == QEvent::Show && dynamic_cast<HvWebBrowerGui*>(object) && !shownInsideOpen)
            shownInsideOpen = m_insideOpen;
        return false;
    }
    // Empty until a document window shows. After that it is true if the window showed while
    // OpenIeWindow was still running, and false if it showed after the call had returned.
    std::optional<bool> shownInsideOpen;

private:
    // Bound in the test to trackedOpen.inside, which is true only for the length of the real
    // service's OpenIeWindow call.
    const bool& m_insideOpen;
};

// A click as the window system delivers it, so that a blocked window does not get it.
void SystemClick(QWidget* button)
{
    // Clicks at the button's centre, in the top-level window's coordinates. For the 100×40 button
    // placed at (0, 560) in SetUp, the centre (49, 19) maps to (49, 579) in the host.
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
    // Lets the event loop deliver the click and run the clicked slot before the caller reads
    // mainClicks.
    QTest::qWait(50);
}

TEST_F(DocumentWindowGui, OpenReturnsFirstThenTheWindowBlocksItsOwnerUntilItCloses)
{
    // trackedOpen.inside is true only inside the real OpenIeWindow, so the watcher learns whether
    // the window was shown during the call.
    ShowWatcher watcher(trackedOpen.inside);
    qApp->installEventFilter(&watcher);
    // The script ends with a string literal, so getting "returned" back shows that openUrlWithIE
    // came back to the page without throwing.
    EXPECT_EQ(Eval(page, "openUrlWithIE('窗口', '/docwin/titled.html'); 'returned'").toString(),
              QStringLiteral("returned"));
    ASSERT_TRUE(WaitUntil([&] { return watcher.shownInsideOpen.has_value(); }, 20000));
    // The filter is removed once the first value is in, so later windows' events are not examined.
    qApp->removeEventFilter(&watcher);
    EXPECT_EQ(trackedOpen.calls, 1);
    // False means the window showed only after OpenIeWindow had returned.
    EXPECT_FALSE(*watcher.shownInsideOpen);

    HvWebBrowerGui* window = ieWindows->OpenWindows().at(0);
    EXPECT_EQ(QApplication::activeModalWidget(), window);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    // The awaited title differs from the '窗口' passed to openUrlWithIE, so the window takes its
    // text from the loaded page.
    ASSERT_TRUE(WaitUntil([&] { return window->windowTitle() == QStringLiteral("文档窗口"); }, 30000))
        << window->windowTitle().toStdString();
    SystemClick(mainButton);
    // The window is application-modal, so the window system withholds the click and the counter
    // stays at 0.
    EXPECT_EQ(mainClicks, 0);

    // A second window, opened from the first, blocks the first.
    HvWebBrowerGui* second = Open(QStringLiteral("second"), QStringLiteral("/docwin/untitled.html"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), second);
    // The second window's parent is the window that opened it, which nests the modality.
    EXPECT_EQ(second->parentWidget(), window);
    second->close();
    ASSERT_TRUE(WaitUntil([&] { return ieWindows->OpenWindows().size() == 1; }));
    // Closing the inner window hands modality back to the outer one.
    EXPECT_EQ(QApplication::activeModalWidget(), window);

    window->close();
    ASSERT_TRUE(WaitUntil([&] { return ieWindows->OpenWindows().empty(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    SystemClick(mainButton);
    // With no document window left, the same click now reaches the main window's button.
    EXPECT_EQ(mainClicks, 1);
}

TEST_F(DocumentWindowGui, APageWithoutTitleLeavesTheWindowTextEmpty)
{
    HvWebBrowerGui* window = Open(QStringLiteral("given title"), QStringLiteral("/docwin/untitled.html"));
    ASSERT_NE(window, nullptr);
    // The window drops "given title" and follows the untitled page, which leaves the text empty.
    EXPECT_TRUE(WaitUntil([&] { return window->windowTitle().isEmpty(); }, 20000))
        << window->windowTitle().toStdString();
    // The caption the window system shows, not the application's name Qt puts there for an empty title.
    QProcess xprop;
    // Runs xprop on the window's X id each time it is called, so WaitUntil sees the caption
    // change. The one QProcess is reused because each run is waited out before the next.
    const auto caption = [&] {
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                              QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_NAME")});
        xprop.waitForFinished();
        return QString::fromUtf8(xprop.readAllStandardOutput());
    };
    // Both the legacy and the UTF-8 name property must be present and empty.
    EXPECT_TRUE(WaitUntil(
        [&] { return caption() == QStringLiteral("WM_NAME(STRING) = \n_NET_WM_NAME(UTF8_STRING) = \n"); }, 20000))
        << caption().toStdString();
}

TEST_F(DocumentWindowGui, OnlyHttpUrlsOpenAWindow)
{
    // The trailing true gives Eval a value. Neither URL is http, so neither should open a window.
    Eval(page, "openUrlWithIE('a', 'file:///etc/passwd'); openUrlWithIE('b', 'data:text/html,x'); true");
    // A predicate that never holds turns WaitUntil into a plain 500 ms wait, time in which a
    // wrongly opened window would appear. The result is ignored.
    WaitUntil([] { return false; }, 500);
    EXPECT_TRUE(ieWindows->OpenWindows().empty());
}

TEST_F(DocumentWindowGui, EscAndEnterDoNotEndTheWindowAndButtonCancelEndsItWithoutTheControl)
{
    HvWebBrowerGui* window = Open(QStringLiteral("b"), QStringLiteral("/docwin/buttons.html"));
    ASSERT_NE(window, nullptr);
    // The QPointer goes null when the window is deleted, so the test can detect that without
    // keeping a dangling pointer.
    QPointer<HvWebBrowerGui> guard(window);
    // Focusing a page field puts a focus widget inside the window, so the keys also reach the
    // page's own widget.
    In(window, "document.getElementById('field').focus(); true");
    // The keys go to both the window and its focused child. A null focus widget is skipped.
    for (QWidget* target : {static_cast<QWidget*>(window), window->focusWidget()}) {
        if (!target)
            continue;
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
    }
    WaitUntil([] { return false; }, 300);
    ASSERT_TRUE(guard);
    // After Esc, Return and Enter the window is still alive and EndCode is still -1.
    EXPECT_EQ(window->EndCode(), -1);

    // With a document open, the buttons still end without the control's close call.
    const ComPtr<HvOfficeDsoFramerControl> control = window->Control();
    // The event carries "a.doc" and an empty Variant. The page's record below shows that it
    // receives two empty strings.
    control->RaiseEvent(kDsoEventDocumentOpened, {Variant::Bstr(u"a.doc"), Variant()});
    ASSERT_TRUE(WaitUntil([&] { return In(window, "calls.join(';')") == QStringLiteral("opened([\"\",\"\"])"); }))
        << In(window, "calls.join(';')").toStdString();
    In(window, "document.getElementById('ButtonCancel').click(); true");
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    // Invokes is empty: ending through ButtonCancel called no method on the control, not even with
    // a document open.
    EXPECT_TRUE(control->Invokes().empty());
    // The page may still hold the control; its events no longer reach the window that is gone.
    control->RaiseEvent(kDsoEventDocumentClosed, {});
}

TEST_F(DocumentWindowGui, TheCloseBoxClosesAnOpenDocumentFirstAndAPageWithoutHandlersStaysUsable)
{
    // The plain query makes the page leave out its handlers, which the typeof check below
    // confirms.
    HvWebBrowerGui* window = Open(QStringLiteral("b"), QStringLiteral("/docwin/buttons.html?plain"));
    ASSERT_NE(window, nullptr);
    QPointer<HvWebBrowerGui> guard(window);
    const ComPtr<HvOfficeDsoFramerControl> control = window->Control();
    control->RaiseEvent(kDsoEventDocumentOpened, {Variant::Bstr(u""), Variant()});
    control->RaiseEvent(kDsoEventDocumentClosed, {});
    // Opened, closed and opened again, so the control ends with a document open when the window
    // closes.
    control->RaiseEvent(kDsoEventDocumentOpened, {Variant::Bstr(u""), Variant()});
    EXPECT_EQ(In(window, "typeof window.OnDocumentOpened + ':' + external.getClientApplicationCode()"),
              QStringLiteral("undefined:VIRERO-PKM"));
    // The missing page handler is recorded as the window's last error. The bridge keeps answering,
    // as the client code above shows.
    EXPECT_EQ(window->LastError(), "JSCall Error:\nnofunction");
    EXPECT_TRUE(control->Invokes().empty());
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    ASSERT_EQ(control->Invokes().size(), 1u);
    // Closing the window with a document open made exactly one call on the control, CloseDocument.
    EXPECT_EQ(control->Invokes()[0].dispId, kDsoMethodCloseDocument);
}

TEST_F(DocumentWindowGui, AWindowDeletedWithPageCallsUnderWayEndsWhole)
{
    HvWebBrowerGui* window = Open(QStringLiteral("b"), QStringLiteral("/docwin/buttons.html?plain"));
    ASSERT_NE(window, nullptr);
    const ComPtr<HvOfficeDsoFramerControl> control = window->Control();
    control->RaiseEvent(kDsoEventDocumentOpened, {Variant::Bstr(u""), Variant()});
    // A recorded error shows that the first event's call to the page has already come back.
    ASSERT_TRUE(WaitUntil([&] { return !window->LastError().empty(); }));
    // The page's answers to these calls are still on their way when the window goes: they are
    // delivered, empty, as its page is deleted.
    control->RaiseEvent(kDsoEventDocumentClosed, {});
    control->RaiseEvent(kDsoEventDocumentOpened, {Variant::Bstr(u""), Variant()});
    // The window is deleted directly while the two later calls to the page are still unanswered.
    delete window;
    // The ComPtr still holds the control after the window is gone, so an event can still be raised
    // on it.
    control->RaiseEvent(kDsoEventDocumentClosed, {});
    // Gives the pending replies time to be delivered. The test asserts nothing further and passes
    // if nothing crashes.
    WaitUntil([] { return false; }, 300);
}

TEST_F(DocumentWindowGui, ButtonOkEndsTheWindowWithOk)
{
    HvWebBrowerGui* window = Open(QStringLiteral("b"), QStringLiteral("/docwin/buttons.html"));
    ASSERT_NE(window, nullptr);
    // Reads EndCode when Close arrives, because once the window is deleted it can no longer be
    // asked.
    struct CloseWatcher final : QObject {
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Close)
                endCode = static_cast<HvWebBrowerGui*>(object)->EndCode();
            return false;
        }
        // Stays -1 unless a Close event arrives.
        int endCode = -1;
    } watcher;
    window->installEventFilter(&watcher);
    QPointer<HvWebBrowerGui> guard(window);
    In(window, "document.getElementById('ButtonOK').click(); true");
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    const int endCode = watcher.endCode;
    EXPECT_EQ(endCode, kEndOk);
}

TEST_F(DocumentWindowGui, TrustedPageMethodsAnswerSynchronously)
{
    HvWebBrowerGui* window = Open(QStringLiteral("m"), QStringLiteral("/docwin/page.html"));
    ASSERT_NE(window, nullptr);
    const QString doc = In(window, "external.getTempFileName('.doc')");
    // The cache path is escaped for the pattern, followed by PKM, uppercase hex digits and the
    // .doc suffix.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1/PKM[0-9A-F]+\\.doc$")
                                       .arg(QRegularExpression::escape(QString::fromStdString(cache.Path().string()))))
                    .match(doc)
                    .hasMatch())
        << doc.toStdString();
    // chopped(4) drops ".doc", so a name such as …/PKM1A.doc is checked as …/PKM1A.tmp. That file
    // must exist.
    EXPECT_TRUE(std::filesystem::exists(doc.chopped(4).toStdString() + ".tmp"));
    // Only the .tmp file is created; the .doc name itself is left free.
    EXPECT_FALSE(std::filesystem::exists(doc.toStdString()));
    EXPECT_EQ(In(window, "external.getClientApplicationCode()"), QStringLiteral("VIRERO-PKM"));
    // sleep answers null for both a negative and a positive time.
    EXPECT_EQ(In(window, "String(external.sleep(-5)) + ':' + String(external.sleep(30))"), QStringLiteral("null:null"));
    EXPECT_EQ(In(window, "String(external.showWordApplication('a.doc'))"), QStringLiteral("null"));
    // No Word server is registered in this test, so both Word calls answer null.
    EXPECT_EQ(In(window, "String(external.createWordApplication())"), QStringLiteral("null"));

    // Both calls return the same function object. The later call's rectangle decides the
    // placeholder geometry.
    EXPECT_EQ(In(window, "const a = external.createOfficeControl(10, 20, 30, 40);"
                         "const b = external.createOfficeControl(50, 60, 200, 100);"
                         "String(a === b && typeof a === 'function')"),
              QStringLiteral("true"));
    EXPECT_TRUE(window->ControlPlaceholder()->isVisible());
    // Matches the second call's (50, 60, 200, 100), not the first call's.
    EXPECT_EQ(window->ControlPlaceholder()->geometry(), QRect(50, 60, 200, 100));
}

TEST_F(DocumentWindowGui, UploadOfADownloadedDocumentCallsBackWithTheReplyIntact)
{
    HvWebBrowerGui* window = Open(QStringLiteral("m"), QStringLiteral("/docwin/page.html"));
    ASSERT_NE(window, nullptr);
    const QString path = In(window, "external.downloadRemoteWord(location.origin + '/transfer/open/a.doc?size=3000')");
    ASSERT_FALSE(path.isEmpty()) << server.Requests().size();
    EXPECT_EQ(std::filesystem::file_size(path.toStdString()), 3000u);
    // A failed download answers an empty string.
    EXPECT_EQ(In(window, "external.downloadRemoteWord(location.origin + '/transfer/notfound')"), QString());

    EXPECT_EQ(In(window,
                 QStringLiteral("String(external.uploadFile('upload', %1, 'cb', 'extra \"x\"'))").arg(JsLiteral(path))),
              QStringLiteral("true"));
    // Exactly one POST reached the upload route.
    EXPECT_EQ(server.CountRequests("/docwin/upload"), 1u);
    // received holds one entry per callback. Here it is [extra, reply], with the reply equal byte
    // for byte to kHardUploadReply despite its quotes, </script>, CR/LF and U+2028.
    EXPECT_EQ(
        Eval(window->Page(), "JSON.stringify(received)").toString().toStdString(),
        QJsonDocument(QJsonArray{QJsonArray{QStringLiteral("extra \"x\""), QString::fromStdString(kHardUploadReply)}})
            .toJson(QJsonDocument::Compact)
            .toStdString());

    // A file outside the cache folder is not sent, and nothing calls back.
    EXPECT_EQ(In(window, "String(external.uploadFile('upload', '/etc/hostname', 'cb', ''))"), QStringLiteral("true"));
    // The count stays at 1: the /etc/hostname upload made no request.
    EXPECT_EQ(server.CountRequests("/docwin/upload"), 1u);
    // The callback did not run a second time.
    EXPECT_EQ(In(window, "String(received.length)"), QStringLiteral("1"));
}

TEST_F(DocumentWindowGui, CardPortsStopAtTheReaderWithACard)
{
    // The simulator script names 1003 as the port with a reader, the file it logs calls to, a SAM
    // id and the card's text fields.
    std::ofstream(cardFolder.File("script.json"))
        << R"({"ports":[1003],"record":")" << cardFolder.File("calls.txt")
        << R"(","samId":"05.01","texts":{"Name":"张三","Agency":"北京市公安局"}})";
    HvWebBrowerGui* window = Open(QStringLiteral("m"), QStringLiteral("/docwin/page.html"));
    ASSERT_NE(window, nullptr);
    const QJsonObject answer = QJsonDocument::fromJson(In(window, "external.readIdrCardBase()").toUtf8()).object();
    // The answer's key is spelled "sucess", so the test reads it under that name.
    EXPECT_EQ(answer.value(QStringLiteral("sucess")).toString(), QStringLiteral("1"));
    EXPECT_EQ(answer.value(QStringLiteral("body")).toObject().value(QStringLiteral("Agency")).toString(),
              QStringLiteral("北京市公安局"));
    std::vector<std::string> inits;
    std::ifstream calls(cardFolder.File("calls.txt"));
    // rfind with position 0 is a starts-with test, so only the InitComm lines are kept.
    for (std::string line; std::getline(calls, line);)
        if (line.rfind("InitComm", 0) == 0)
            inits.push_back(line);
    // The reader tries ports from 1001 upwards and makes no further InitComm once the one with a
    // reader, 1003, answers.
    EXPECT_EQ(inits, (std::vector<std::string>{"InitComm 1001", "InitComm 1002", "InitComm 1003"}));
}

TEST_F(DocumentWindowGui, PicturesReachTheClipboardOnlyAsWholeJpegOrBmp)
{
    HvWebBrowerGui* window = Open(QStringLiteral("m"), QStringLiteral("/docwin/page.html"));
    ASSERT_NE(window, nullptr);
    struct Row {
        const char* path;
        const char* result;
        const char* box;
        bool onClipboard;
    };
    // A PNG and the oversized JPEG still answer true but show a format box. The missing picture
    // answers false with a different box.
    const Row rows[] = {
        {"/docwin/picture.jpg", "true", nullptr, true},
        {"/docwin/picture.bmp", "true", nullptr, true},
        {"/docwin/picture.png", "true", "图片格式错误！", false},
        {"/docwin/big.jpg", "true", "图片格式错误！", false},
        {"/docwin/missing.jpg", "false", "无服务返回错误信息！", false},
    };
    const ClipboardHold clipboardHold;
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Reset for each row, so a row that must leave the clipboard alone can be checked against
        // "before".
        clipboard->setText(QStringLiteral("before"));
        // Taken before the call so that only the boxes this row shows are counted.
        const size_t boxesBefore = boxes.Shown().size();
        EXPECT_EQ(In(window, QStringLiteral("String(external.insertImageToDocument('', location.origin + %1))")
                                 .arg(JsLiteral(QString::fromLatin1(row.path)))),
                  QString::fromUtf8(row.result));
        const std::vector<MessageBoxRequest> shown = boxes.Shown();
        // Exactly one box for a row that names one, none otherwise.
        ASSERT_EQ(shown.size() - boxesBefore, row.box ? 1u : 0u);
        if (row.box) {
            EXPECT_EQ(shown.back().text, row.box);
            // The box belongs to the document window, above which it stays.
            EXPECT_EQ(shown.back().owner, MsgOwner::Dialog);
            EXPECT_EQ(shown.back().dialog, window);
        }
        if (row.onClipboard) {
            EXPECT_EQ(clipboard->image().size(), QSize(2, 2));
        } else {
            EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
        }
    }
}

TEST_F(DocumentWindowGui, WordObjectsForwardToTheRegisteredServerByName)
{
    // Word's window title is built from the document name, for example "报告.doc - Microsoft Word".
    word.options.windowTitle = [](const std::string& name) { return name + " - Microsoft Word"; };
    // Registration under the ProgId registry is what lets createWordApplication reach this server
    // instead of answering null.
    word.Register(progIds);
    const std::string file = cache.File("报告.doc");
    std::ofstream(file) << "text";
    HvWebBrowerGui* window = Open(QStringLiteral("m"), QStringLiteral("/docwin/page.html"));
    ASSERT_NE(window, nullptr);
    // Documents.Open gets the path, 0, 1 and 13 undefined values, 16 arguments in all. Setting
    // Visible to 1.5 is refused with an automation error, which the catch records.
    EXPECT_EQ(In(window, QStringLiteral("const w = external.createWordApplication();"
                                        "const before = w.Visible; w.Visible = true;"
                                        "const docs = w.Documents;"
                                        "const doc = docs.Open(%1, 0, 1, ...new Array(13));"
                                        "let thrown = ''; try { w.Visible = 1.5; } catch (e) { thrown = e.message; }"
                                        "JSON.stringify([before, w.Visible, doc.Name, typeof docs.Open, typeof doc,"
                                        "                doc === w, w.Missing === undefined, thrown,"
                                        "                external.showWordApplication(doc.Name)])")
                             .arg(JsLiteral(QString::fromStdString(file)))),
              QStringLiteral("[false,true,\"报告.doc\",\"function\",\"function\",false,true,"
                             "\"Automation error 0x80020005\",null]"));
    // One Word server instance was created for the whole script.
    ASSERT_EQ(word.Instances().size(), 1u);
    TestWordApp& server = word.Last();
    EXPECT_TRUE(server.Visible());
    ASSERT_EQ(server.DocumentCount(), 1);
    // The 1 passed as Open's third argument arrives as a read-only document.
    EXPECT_TRUE(server.Document(0).readOnly);
    // showWordApplication raised the document's window through the board its server publishes to.
    EXPECT_EQ(server.WindowCalls(), (std::vector<std::string>{"top", "foreground"}));
}

TEST_F(DocumentWindowGui, UntrustedPagesAndFramesGetUndefined)
{
    HvWebBrowerGui* trusted = Open(QStringLiteral("m"), QStringLiteral("/docwin/page.html"));
    ASSERT_NE(trusted, nullptr);
    const QString none = QStringLiteral("undefined,undefined,undefined,undefined");
    // Both child frames, one from loopback and one from evil.test, report four undefined answers
    // each, keyed by host and port.
    const QString expected =
        QStringLiteral("{\"127.0.0.1:%1\":\"%2\",\"evil.test:%1\":\"%2\"}").arg(server.Port()).arg(none);
    // The sorted key array passed as the replacer gives a fixed key order to compare against.
    const QString answers = QStringLiteral("JSON.stringify(frameAnswers, Object.keys(frameAnswers).sort())");
    // Should a frame not answer: how far it came, as its own page sees it.
    const QString frames = QStringLiteral(
        "JSON.stringify([...document.querySelectorAll('iframe')].map(f => { try { const w = f.contentWindow;"
        " return [f.id, w.location.href, w.document.readyState, typeof w.external.getClientApplicationCode];"
        " } catch (e) { return [f.id, String(e)]; } }))");
    const auto requested = [&] {
        std::string paths;
        for (const StandinRequest& request : server.Requests())
            paths += " " + request.path;
        return paths;
    };
    EXPECT_TRUE(WaitUntil([&] { return In(trusted, answers) == expected; }, 20000))
        << In(trusted, answers).toStdString() << "\n"
        << In(trusted, frames).toStdString() << "\n"
        << requested();
    const QString probe = QStringLiteral(
        "[typeof external.getClientApplicationCode(), typeof external.getTempFileName('.doc'),"
        " typeof external.createOfficeControl(1, 2, 3, 4), typeof external.uploadFile('a', 'b', 'c', 'd')].join()");
    // The control area stays hidden on the trusted page.
    EXPECT_FALSE(trusted->ControlPlaceholder()->isVisible());
    trusted->close();
    ASSERT_TRUE(WaitUntil([&] { return ieWindows->OpenWindows().empty(); }));

    const QString evil = QStringLiteral("http://evil.test:%1").arg(server.Port());
    HvWebBrowerGui* untrusted = Open(QStringLiteral("e"), QStringLiteral("/docwin/page.html"), evil);
    ASSERT_NE(untrusted, nullptr);
    // From the untrusted origin, each of the four page methods is undefined.
    EXPECT_EQ(In(untrusted, probe), none);
    EXPECT_FALSE(untrusted->ControlPlaceholder()->isVisible());
}

} // namespace
