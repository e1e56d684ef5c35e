// Browser downloads, the save dialog and the context menu with real pages under Xvfb against the
// local platform stand-in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "browser/hv_cef_client_file_download.h"
#include "browser/hv_cef_client_page.h"
#include "browser/hv_file_dialog_save.h"
#include "client_fixture.h"
#include "support/gui_support.h"
#include "standin/routes.h"

namespace {

// Counts the progress windows shown at once and notes the text and range one shows when it is hidden.
class ProgressWindowWatch : public QObject {
public:
    ProgressWindowWatch() { qApp->installEventFilter(this); }
    ~ProgressWindowWatch() override { qApp->removeEventFilter(this); }

    int MostAtOnce() const { return m_most; }
    QString LastText() const { return m_text; }
    int LastMaximum() const { return m_maximum; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || event->spontaneous() ||
            !watched->isWidgetType())
            return false;
        auto* window = dynamic_cast<HvCefClientFileDownload*>(watched);
        if (!window)
            return false;
        if (event->type() == QEvent::Show)
            m_most = std::max(m_most, ++m_shown);
        if (event->type() == QEvent::Hide) {
            --m_shown;
            m_text = window->ProgressText().text();
            m_maximum = window->ProgressBar().maximum();
        }
        return false;
    }

private:
    int m_shown = 0;
    int m_most = 0;
    QString m_text;
    int m_maximum = 0;
};

class BrowserDownloads : public ClientFixture {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    void StartOnDownloadsPage()
    {
        HvCefClientOptions options;
        options.startUrl = QUrl(StandinUrl("/browser/downloads.html"));
        Start(options);
    }

    // Answers the next save dialog with `path` (or cancels it when empty), noting what it showed.
    void AnswerSaveDialog(const QString& path)
    {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [this, poll, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dynamic_cast<CFileDialogSave*>(dialog))
                return;
            poll->stop();
            poll->deleteLater();
            m_dialogTitle = dialog->windowTitle();
            m_dialogSuffix = dialog->defaultSuffix();
            m_dialogOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept, which takes the name
        });
        poll->start(10);
    }

    // The progress windows shown at the moment.
    static QList<HvCefClientFileDownload*> ProgressWindows()
    {
        QList<HvCefClientFileDownload*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<HvCefClientFileDownload*>(widget); window && window->isVisible())
                windows << window;
        return windows;
    }

    bool SuccessShown() const
    {
        for (const MessageBoxRequest& box : m_boxes.Shown())
            if (box.text == "下载成功！")
                return true;
        return false;
    }

    QTemporaryDir m_folder;
    QString m_dialogTitle;
    QString m_dialogSuffix;
    bool m_dialogOnTop = false;
};

TEST_F(BrowserDownloads, ALinkSavesThroughTheDialogWithAProgressWindowAndASuccessBox)
{
    StartOnDownloadsPage();
    const QString target = m_folder.filePath(QStringLiteral("下载 1.bin"));
    AnswerSaveDialog(target);
    // A loopback download can start, progress and end between two polls: the window's last state is
    // read as it is hidden.
    ProgressWindowWatch watch;
    RunJs(Page(), QStringLiteral("document.getElementById('link').click(); true"));
    ASSERT_TRUE(WaitUntil([&] { return SuccessShown(); }));
    const QString progressText = watch.LastText();
    EXPECT_EQ(watch.LastMaximum(), 1024);
    EXPECT_EQ(m_dialogTitle, QStringLiteral("dddd"));
    EXPECT_EQ(m_dialogSuffix, QStringLiteral("bin"));
    EXPECT_TRUE(m_dialogOnTop);
    EXPECT_EQ(watch.MostAtOnce(), 1);
    EXPECT_TRUE(progressText.startsWith(QStringLiteral("进度："))) << progressText.toStdString();
    EXPECT_TRUE(progressText.contains(QStringLiteral(" / 1.00 MB;  速度："))) << progressText.toStdString();
    EXPECT_TRUE(ProgressWindows().isEmpty());

    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == QByteArray::fromStdString(StandinPattern(0, 1 << 20)));
    const QString url = StandinUrl("/browser/download/slow.bin?size=1048576");
    EXPECT_TRUE(Calls().contains(QStringLiteral("[\"closePopup\",\"%1\"]").arg(url))) << Calls().toStdString();
}

TEST_F(BrowserDownloads, CancelStopsTheDownloadAtOnceAndLeavesNoFile)
{
    StartOnDownloadsPage();
    const QString target = m_folder.filePath(QStringLiteral("cancelled.bin"));
    AnswerSaveDialog(target);
    RunJs(Page(), QStringLiteral("document.getElementById('link').href = '/browser/download/slow.bin?size=67108864';"
                                 "document.getElementById('link').click(); true"));
    ASSERT_TRUE(WaitUntil([] { return !ProgressWindows().isEmpty(); }));
    QPointer<HvCefClientFileDownload> window = ProgressWindows().first();
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return window.isNull() || !window->isVisible(); }));
    EXPECT_TRUE(WaitUntil([&] { return QDir(m_folder.path()).isEmpty(); }))
        << QDir(m_folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(u' ').toStdString();
    WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(SuccessShown());
}

TEST_F(BrowserDownloads, CancellingTheSaveDialogWritesNothing)
{
    StartOnDownloadsPage();
    AnswerSaveDialog({});
    RunJs(Page(), QStringLiteral("document.getElementById('link').click(); true"));
    ASSERT_TRUE(WaitUntil([&] { return m_dialogTitle == QStringLiteral("dddd"); }));
    WaitUntil([] { return false; }, 500);
    EXPECT_TRUE(ProgressWindows().isEmpty());
    EXPECT_FALSE(SuccessShown());
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
}

// The top-level browser windows, shown or hidden (the main browser sits inside the host).
int BrowserWindowCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<QWebEngineView*>(widget) != nullptr;
    return count;
}

void OpenBlobPopup(QWebEnginePage* page)
{
    RunJs(page, QStringLiteral("window.open(URL.createObjectURL(new Blob(['abc'], "
                               "{type: 'application/octet-stream'}))); true"));
}

TEST_F(BrowserDownloads, APopupOpenedOnlyToDownloadIsHiddenAndClosed)
{
    StartOnDownloadsPage();
    const QString target = m_folder.filePath(QStringLiteral("blob.bin"));
    AnswerSaveDialog(target);
    OpenBlobPopup(Page());
    ASSERT_TRUE(WaitUntil([&] { return SuccessShown(); }));
    EXPECT_TRUE(WaitUntil([] { return BrowserWindowCount() == 0; }));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "abc");
    EXPECT_FALSE(Calls().contains(QStringLiteral("closePopup"))) << "a blob: URL is no web address";
}

TEST_F(BrowserDownloads, APopupOpenedOnlyToDownloadIsClosedWhenTheSaveIsCancelled)
{
    StartOnDownloadsPage();
    AnswerSaveDialog({});
    OpenBlobPopup(Page());
    ASSERT_TRUE(WaitUntil([] { return BrowserWindowCount() == 1; }));
    EXPECT_TRUE(WaitUntil([] { return BrowserWindowCount() == 0; }));
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
}

constexpr int kMenuBoundMs = 30000;

// Right-clicks at `pos` of the view and returns the texts of the menu that opens within `boundMs`
// (empty when none).
QStringList RightClickMenu(QWebEngineView* view, QPoint pos, int boundMs, QMenu** shown = nullptr)
{
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::RightButton, {}, pos);
    QMenu* menu = nullptr;
    WaitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, boundMs);
    if (shown)
        *shown = menu;
    QStringList texts;
    if (menu)
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    if (menu && !shown)
        menu->close();
    return texts;
}

TEST_F(BrowserDownloads, TheContextMenuKeepsTheClipboardCommandsAndReloadsOnlyTheClickedFrame)
{
    StartOnDownloadsPage();
    ASSERT_TRUE(WaitUntil(
        [&] { return RunJs(Page(), "frames[0].document.readyState").toString() == QStringLiteral("complete"); }));
    // Room for a wrong menu to open; where a menu is due, the wait ends as soon as it stands.
    EXPECT_EQ(RightClickMenu(m_view, {20, 300}, 1500), QStringList{}) << "an empty area gets no menu";
    const QVariantList box = RunJs(Page(), "(function(r){return [r.left + 5, r.top + r.height / 2];})"
                                           "(document.getElementById('field').getBoundingClientRect())")
                                 .toList();
    EXPECT_EQ(
        RightClickMenu(m_view, {box.value(0).toInt(), box.value(1).toInt()}, kMenuBoundMs),
        (QStringList{QStringLiteral("剪切"), QStringLiteral("拷贝"), QStringLiteral("粘贴"), QStringLiteral("-")}));

    RunJs(Page(), "frames[0].marker = 'before'; true");
    QMenu* menu = nullptr;
    EXPECT_EQ(RightClickMenu(m_view, {400, 200}, kMenuBoundMs, &menu), QStringList{QStringLiteral("重新加载")});
    ASSERT_NE(menu, nullptr);
    menu->actions().constLast()->trigger();
    menu->close();
    EXPECT_TRUE(WaitUntil([&] {
        return RunJs(Page(), "String(frames[0].marker) + ':' + frames[0].document.readyState").toString() ==
               QStringLiteral("undefined:complete");
    }));
    EXPECT_EQ(RunJs(Page(), "window.state").toString(), QStringLiteral("kept")) << "only the frame reloads";

    // A frame whose URL has a fragment reloads too, rather than only scrolling.
    RunJs(Page(), "frames[0].location.hash = 'part'; frames[0].marker = 'before'; true");
    menu = nullptr;
    EXPECT_EQ(RightClickMenu(m_view, {400, 200}, kMenuBoundMs, &menu), QStringList{QStringLiteral("重新加载")});
    ASSERT_NE(menu, nullptr);
    menu->actions().constLast()->trigger();
    menu->close();
    EXPECT_TRUE(WaitUntil([&] {
        return RunJs(Page(), "String(frames[0].marker) + ':' + frames[0].location.hash + ':' + "
                             "frames[0].document.readyState")
                   .toString() == QStringLiteral("undefined:#part:complete");
    }));

    // A click on a frame inside a frame reloads the inner one only.
    const auto nested = [&] {
        return RunJs(Page(), "String(frames[1].marker) + ':' + String(frames[1].frames[0].marker) + ':' + "
                             "frames[1].frames[0].document.readyState")
            .toString();
    };
    ASSERT_TRUE(WaitUntil([&] { return nested().endsWith(QStringLiteral(":complete")); }));
    RunJs(Page(), "frames[1].marker = 'outer'; frames[1].frames[0].marker = 'inner'; true");
    menu = nullptr;
    EXPECT_EQ(RightClickMenu(m_view, {400, 400}, kMenuBoundMs, &menu), QStringList{QStringLiteral("重新加载")});
    ASSERT_NE(menu, nullptr);
    menu->actions().constLast()->trigger();
    menu->close();
    EXPECT_TRUE(WaitUntil([&] { return nested() == QStringLiteral("outer:undefined:complete"); }))
        << nested().toStdString();
}

} // namespace
