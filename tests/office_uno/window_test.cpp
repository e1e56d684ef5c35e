// A document's window on a real display: shown, hidden, maximised and raised through its frame,
// found on the display by the file name in its title, and Ctrl+S pressed in it intercepted.
#include <gtest/gtest.h>

#include <QProcess>

#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include "office/uno/hv_uno_document.h"
#include "office_suite.h"

using namespace css;

namespace {

// Whether the display shows a window whose title contains `name`.
bool OnDisplay(const std::string& name)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QString::fromStdString(name)});
    // A search that did not run or did not finish says nothing: only a window id found counts.
    return search.waitForFinished(10000) && search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0 &&
           !search.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

TEST(UnoDocumentWindow, VisibilityAndStateFollowTheCalls)
{
    const std::string path = MakeDocument("pkmWIN7.doc", "a window\n", "MS Word 97");
    std::string error;
    HvUnoOpenOptions options;
    options.hidden = true;
    auto document = HvUnoDocument::Open(OfficeDesktop(), path, options, error);
    ASSERT_TRUE(document) << error;
    const uno::Reference<awt::XWindow2> window(document->Frame()->getContainerWindow(), uno::UNO_QUERY_THROW);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(OnDisplay("pkmWIN7.doc"));

    ASSERT_TRUE(document->SetVisible(true, error)) << error;
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(WaitUntil([] { return OnDisplay("pkmWIN7.doc"); }, kSuiteWaitMs));

    ASSERT_TRUE(document->SetMaximized(true, error)) << error;
    EXPECT_TRUE(uno::Reference<awt::XTopWindow2>(window, uno::UNO_QUERY_THROW)->getIsMaximized());
    EXPECT_TRUE(document->Raise(error)) << error;

    ASSERT_TRUE(document->SetVisible(false, error)) << error;
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(WaitUntil([] { return !OnDisplay("pkmWIN7.doc"); }, kSuiteWaitMs));
    EXPECT_TRUE(document->Close(error)) << error;
}

TEST(UnoDocumentWindow, VisibleOpenShowsTheWindowAtOnce)
{
    const std::string path = MakeDocument("pkmVIS8.doc", "shown\n", "MS Word 97");
    std::string error;
    HvUnoOpenOptions options;
    options.readOnly = true;
    auto document = HvUnoDocument::Open(OfficeDesktop(), path, options, error);
    ASSERT_TRUE(document) << error;
    EXPECT_TRUE(WaitUntil([] { return OnDisplay("pkmVIS8.doc"); }, kSuiteWaitMs));
    EXPECT_TRUE(document->Close(error)) << error;
    EXPECT_TRUE(WaitUntil([] { return !OnDisplay("pkmVIS8.doc"); }, kSuiteWaitMs));
}

TEST(UnoDocumentWindow, CtrlSPressedInTheWindowReachesTheHandlerWhichSavesItself)
{
    const std::string path = MakeDocument("pkmKEY9.doc", "typed\n", "MS Word 97");
    const std::string before = ReadFile(path);
    std::string error;
    auto document = HvUnoDocument::Open(OfficeDesktop(), path, HvUnoOpenOptions{}, error);
    ASSERT_TRUE(document) << error;
    const uno::Reference<text::XText> body =
        uno::Reference<text::XTextDocument>(document->Model(), uno::UNO_QUERY_THROW)->getText();
    body->insertString(body->getEnd(), " and keyed", false);

    // As an adapter does: the handler looks at the file, then has the suite save after all.
    int saves = 0;
    std::string bytesSeenByHandler;
    bool forwarded = false;
    ASSERT_TRUE(document->InterceptSaves(
        [&](const HvUnoSaveRequest& request) {
            if (++saves == 1)
                bytesSeenByHandler = ReadFile(path);
            std::string forwardError;
            forwarded = document->ForwardSave(request, forwardError);
        },
        error))
        << error;
    ASSERT_TRUE(WaitUntil([] { return OnDisplay("pkmKEY9.doc"); }, kSuiteWaitMs));

    // The key goes to the suite's own window: the suite, not this program, starts the save. On a
    // display that other tests share, the focus may go elsewhere before the key arrives: try again
    // until a save reached the handler.
    std::string keyErrors;
    const auto pressCtrlS = [&] {
        QProcess keys;
        keys.start(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("pkmKEY9.doc"), QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                    QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+s")});
        const bool done = keys.waitForFinished(10000) && keys.exitCode() == 0;
        keyErrors += keys.readAllStandardError().toStdString();
        return done;
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (saves > 0)
                return true;
            return WaitUntil([&] { return saves > 0; }, pressCtrlS() ? 5000 : 500);
        },
        kSuiteWaitMs))
        << keyErrors;
    EXPECT_EQ(bytesSeenByHandler, before) << "the suite saved before the handler ran";
    EXPECT_TRUE(forwarded);
    EXPECT_TRUE(document->Close(error)) << error;
    EXPECT_NE(DocumentText(path).find("typed and keyed"), std::string::npos);
}
