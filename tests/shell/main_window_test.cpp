/*
 * Drives the main dialog with a scratch cache folder, a FakeProcessControl that records starts,
 * terminations and the armed hard end, and a plain focusable widget as the browser view. The tests
 * check the frameless geometry over the screen's work area, plus the tray icon and its four-line
 * menu. They also check each way out. Tray exit and closing terminate with 0 after deleting
 * temporary documents, and an orderly exit ends the dialog behind a hard end. Clear cache restarts
 * the program with /clearCache, and Escape ends the dialog only when the dialog itself has focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/fake_process_control.h"
#include "support/scratch_folder.h"
#include "shell/hv_clinet_dlg.h"

namespace fs = std::filesystem;

namespace {

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Created before the dialog, which receives this path as its cache folder.
        fs::create_directories(m_cache);
        // The last argument builds the browser view under `parent`. Keeping the pointer lets the
        // tests compare its geometry and move focus, and StrongFocus lets it hold keyboard focus.
        m_dialog = std::make_unique<CHvClinetV20Dlg>(m_process, m_program, m_cache.string(), [this](QWidget* parent) {
            m_view = new QWidget(parent);
            m_view->setFocusPolicy(Qt::StrongFocus);
            return m_view;
        });
    }
    // The view is a child of the dialog and is deleted with it, so m_view dangles after this.
    void TearDown() override { m_dialog.reset(); }

    // Writes the one character x, so the file exists with content in the cache folder.
    void MakeFile(const std::string& name) { std::ofstream(m_cache / name) << "x"; }

    // Chooses a line of the tray menu as the user would; the command arrives posted.
    void ChooseTrayMenuLine(const QString& text)
    {
        // A new menu is built for each call and freed on return. Every action whose text matches
        // exactly, leading blank included, is triggered.
        const std::unique_ptr<QMenu> menu = m_dialog->CreateTrayMenu();
        for (QAction* action : menu->actions())
            if (action->text() == text)
                action->trigger();
    }

    FakeProcessControl m_process;
    // The clear-cache test expects exactly this path as the program that is started again.
    const ProgramLocation m_program = ProgramLocation::FromPath("/opt/kestrova/HvClinetV3.0");
    ScratchFolder m_scratch;
    // Built from m_scratch, so it must stay declared after it.
    const fs::path m_cache = m_scratch / "HvCefCache";
    // Set by the factory in SetUp and owned by the dialog as its child.
    QWidget* m_view = nullptr;
    std::unique_ptr<CHvClinetV20Dlg> m_dialog;
};

TEST_F(MainWindowTest, FramelessOverTheWorkAreaWithTheBrowserOverItsClientArea)
{
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));

    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // Example: a work area at y 40 and 1000 high gives a window at 0 that is 1040 high. It reaches
    // from the top of the screen to the bottom of the work area, as wide as the work area.
    EXPECT_EQ(m_dialog->geometry(), QRect(0, 0, workArea.width(), workArea.y() + workArea.height()));
    EXPECT_TRUE(m_dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("KestrovaV6.4"));
    ASSERT_EQ(m_dialog->BrowserView(), m_view);
    EXPECT_EQ(m_view->geometry(), m_dialog->rect());

    m_dialog->resize(640, 480);
    // QTRY_COMPARE keeps events flowing until the values match, since the view follows the resize
    // through events.
    QTRY_COMPARE(m_view->geometry(), QRect(0, 0, 640, 480));
}

TEST_F(MainWindowTest, TrayIconShowsTheProductNameAndItsMenuTheFourLines)
{
    EXPECT_TRUE(m_dialog->TrayIcon().isVisible());
    EXPECT_FALSE(m_dialog->TrayIcon().icon().isNull());
    EXPECT_EQ(m_dialog->TrayIcon().toolTip(), QStringLiteral("Kestrova"));

    const std::unique_ptr<QMenu> menu = m_dialog->CreateTrayMenu();
    const QList<QAction*> lines = menu->actions();
    // Three commands, with a separator between the second and the last.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0]->text(), QStringLiteral(" 关于"));
    EXPECT_EQ(lines[1]->text(), QStringLiteral(" 清空缓存数据"));
    EXPECT_TRUE(lines[2]->isSeparator());
    EXPECT_EQ(lines[3]->text(), QStringLiteral(" 退出系统"));
}

TEST_F(MainWindowTest, TrayExitRemovesTheIconDeletesTheTempDocumentsAndTerminatesWithZero)
{
    // The results below show which files survive: upper-case b.DOC, d with no suffix and the
    // folder e.doc stay, while a.tmp and c.pdf go.
    for (const char* name : {"a.tmp", "b.DOC", "c.pdf", "d"})
        MakeFile(name);
    fs::create_directory(m_cache / "e.doc");

    ChooseTrayMenuLine(QStringLiteral(" 退出系统"));
    EXPECT_FALSE(m_process.terminatedWith) << "the command is posted, not run inside the menu";
    // Waits while the event loop runs the posted command.
    QTRY_VERIFY(m_process.terminatedWith.has_value());

    EXPECT_EQ(*m_process.terminatedWith, 0);
    EXPECT_FALSE(m_dialog->TrayIcon().isVisible());
    EXPECT_FALSE(fs::exists(m_cache / "a.tmp"));
    EXPECT_TRUE(fs::exists(m_cache / "b.DOC"));
    EXPECT_FALSE(fs::exists(m_cache / "c.pdf"));
    EXPECT_TRUE(fs::exists(m_cache / "d"));
    EXPECT_TRUE(fs::is_directory(m_cache / "e.doc"));
    // Exit starts no new program, unlike clear cache.
    EXPECT_TRUE(m_process.started.empty());
}

TEST_F(MainWindowTest, ClosingTheWindowDoesTheSameAsTrayExit)
{
    MakeFile("a.xlsx");
    m_dialog->show();
    // Checked at once without waiting, so this path terminates before close() returns.
    m_dialog->close();

    ASSERT_TRUE(m_process.terminatedWith.has_value());
    EXPECT_EQ(*m_process.terminatedWith, 0);
    EXPECT_FALSE(m_dialog->TrayIcon().isVisible());
    EXPECT_FALSE(fs::exists(m_cache / "a.xlsx"));
}

// A page's exit command: after the page's call has returned, the temporary documents go and the
// dialog ends the normal way, with the hard end armed behind it.
TEST_F(MainWindowTest, OrderlyExitDeletesTheTempDocumentsAndEndsTheDialogBehindAHardEnd)
{
    MakeFile("a.doc");
    m_dialog->show();
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);

    m_dialog->ExitOrderly();
    ASSERT_TRUE(m_process.hardEnd.has_value());
    EXPECT_EQ(m_process.hardEnd->exitCode, 0);
    EXPECT_EQ(m_process.hardEnd->delay, CHvClinetV20Dlg::kOrderlyExitDeadline);
    EXPECT_TRUE(fs::exists(m_cache / "a.doc")) << "nothing happens inside the page's call";
    EXPECT_TRUE(m_dialog->TrayIcon().isVisible());

    // finished fires once when the event loop ends the dialog, and by then the document and the
    // tray icon are gone.
    QTRY_COMPARE(finished.count(), 1);
    EXPECT_FALSE(fs::exists(m_cache / "a.doc"));
    EXPECT_FALSE(m_dialog->TrayIcon().isVisible());
    EXPECT_FALSE(m_process.terminatedWith) << "the end goes through the orderly exit path";
}

TEST_F(MainWindowTest, TrayClearCacheRestartsTheProgramWithClearCacheAndTerminates)
{
    MakeFile("a.tmp");
    ChooseTrayMenuLine(QStringLiteral(" 清空缓存数据"));
    QTRY_VERIFY(m_process.terminatedWith.has_value());

    EXPECT_EQ(*m_process.terminatedWith, 0);
    ASSERT_EQ(m_process.started.size(), 1u);
    EXPECT_EQ(m_process.started[0].program, "/opt/kestrova/HvClinetV3.0");
    // Exactly one argument is passed; the cache path is not among them.
    EXPECT_EQ(m_process.started[0].arguments, std::vector<std::string>{"/clearCache"});
    EXPECT_FALSE(m_dialog->TrayIcon().isVisible());
    EXPECT_TRUE(fs::exists(m_cache / "a.tmp")) << "the restarted client clears the whole folder";
}

TEST_F(MainWindowTest, TrayAboutShowsTheAboutBoxWithItsCaptionAndTheClientCaption)
{
    QString title, line;
    bool seen = false;
    QTimer poll;
    // The about box is modal, so a timer firing every 20 ms reads its title and the label named
    // clientCaption, then closes it. The main dialog is skipped in case it is the active modal
    // widget.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == m_dialog.get())
            return;
        seen = true;
        title = box->windowTitle();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("clientCaption")))
            line = label->text();
        box->close();
    });
    poll.start(20);

    ChooseTrayMenuLine(QStringLiteral(" 关于"));
    QTRY_VERIFY(seen);
    EXPECT_EQ(title, QStringLiteral("关于"));
    EXPECT_EQ(line, QStringLiteral("KestrovaV6.4"));
    // Choosing about does not end the program.
    EXPECT_FALSE(m_process.terminatedWith);
}

TEST_F(MainWindowTest, EscapeEndsTheDialogOnlyWhenTheDialogItselfHasTheFocus)
{
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));

    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Escape); // not used by the page: it reaches the dialog
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_dialog->TrayIcon().isVisible());

    // With no child focused, the key presses below go to the dialog itself.
    m_view->clearFocus();
    QTest::keyClick(m_dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(m_dialog->isVisible()) << "Enter does nothing";

    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_dialog->isVisible());
    // Escape rejects the dialog, and the tray icon goes with it.
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(m_dialog->TrayIcon().isVisible());
    EXPECT_FALSE(m_process.terminatedWith) << "the normal end goes through the orderly exit path";
}

TEST_F(MainWindowTest, LeftClickOnTheTrayIconShowsTheWindowNormally)
{
    m_dialog->showMinimized();
    // Trigger is a left click, and it brings a minimized window back to its normal state.
    m_dialog->OnTrayNotify(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_FALSE(m_dialog->windowState() & Qt::WindowMinimized);

    // A hidden window is shown again by the same click.
    m_dialog->hide();
    m_dialog->OnTrayNotify(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(m_dialog->isVisible());
}

} // namespace
