// Browser downloads, the save dialog and the context menu with real pages under Xvfb against the
// local platform stand-in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>
#include <optional>
#include <utility>

#include "browser/hv_cef_client_file_download.h"
#include "browser/hv_cef_client_page.h"
#include "browser/hv_cef_client_app.h"
#include "browser/hv_file_dialog_save.h"
#include "platform/qt_message_box.h"
#include "support/client_fixture.h"
#include "support/gui_support.h"
#include "standin/routes.h"

namespace {

// Bounds how long a test leaves a save dialog or a box of the client unanswered: a client that waits
// inside one fails the test instead of hanging it.
constexpr int kUnansweredMs = 10000;

// Counts the progress windows shown at once and notes the text and range one shows when it is
// hidden. Looks at the shown ones every few milliseconds too: whether a bar showed the busy animation
// (a range of 0 .. 0), and whether one that showed an unknown total ("/ 0 字节") was ever not empty.
class ProgressWindowWatch : public QObject {
public:
    ProgressWindowWatch()
    {
        qApp->installEventFilter(this);
        connect(&m_sampler, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = dynamic_cast<HvCefClientFileDownload*>(widget); window && window->isVisible())
                    Look(*window);
        });
        m_sampler.start(5);
    }
    ~ProgressWindowWatch() override { qApp->removeEventFilter(this); }

    int MostAtOnce() const { return m_most; }
    QString LastText() const { return m_text; }
    int LastMaximum() const { return m_maximum; }
    bool BusySeen() const { return m_busy; }
    bool UnknownTotalSeen() const { return m_unknownTotal; }
    bool FilledWithoutATotal() const { return m_filledWithoutTotal; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || event->spontaneous() ||
            !watched->isWidgetType())
            return false;
        auto* window = dynamic_cast<HvCefClientFileDownload*>(watched);
        if (!window)
            return false;
        Look(*window);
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
    void Look(const HvCefClientFileDownload& window)
    {
        const QProgressBar& bar = window.ProgressBar();
        m_busy = m_busy || bar.minimum() == bar.maximum();
        if (window.ProgressText().text().contains(QStringLiteral(" / 0 字节;"))) {
            m_unknownTotal = true;
            m_filledWithoutTotal = m_filledWithoutTotal || bar.value() > bar.minimum();
        }
    }

    QTimer m_sampler;
    int m_shown = 0;
    int m_most = 0;
    QString m_text;
    int m_maximum = 0;
    bool m_busy = false;
    bool m_unknownTotal = false;
    bool m_filledWithoutTotal = false;
};

// What a save dialog of the client showed as it opened.
struct SaveDialogSeen {
    QString title;
    QString suffix;
    bool onTop = false;
    QString directory;
    QString proposed; // the path the dialog would take as it opened
    qint64 shownAtMs = 0;
};

// Watches the client's save dialogs: notes what each showed and answers it with what `answer` gives
// for the proposed path: a path to accept, an empty string to cancel, nothing to leave it open.
// Dialogs are cancelled unless told otherwise.
class SaveDialogWatch : public QObject {
public:
    using Answer = std::function<std::optional<QString>(const QString& proposed)>;

    SaveDialogWatch() { qApp->installEventFilter(this); }
    ~SaveDialogWatch() override { qApp->removeEventFilter(this); }

    void SetAnswer(Answer answer) { m_answer = std::move(answer); }
    const QList<SaveDialogSeen>& Seen() const { return m_seen; }
    CFileDialogSave* Open() const { return m_open; }

    static void Accept(QFileDialog* dialog, const QString& path)
    {
        // The dialog leaves alone a name field that has the focus.
        if (QWidget* focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept, which takes the name
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()
                           ? dynamic_cast<CFileDialogSave*>(watched)
                           : nullptr;
        if (!dialog)
            return false;
        const QString proposed = dialog->selectedFiles().value(0);
        m_seen << SaveDialogSeen{dialog->windowTitle(),
                                 dialog->defaultSuffix(),
                                 dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                                 dialog->directory().absolutePath(),
                                 proposed,
                                 QDateTime::currentMSecsSinceEpoch()};
        const std::optional<QString> answer = m_answer ? m_answer(proposed) : QString();
        QPointer<CFileDialogSave> target = dialog;
        if (!answer) {
            m_open = dialog;
            QTimer::singleShot(kUnansweredMs, dialog, [target] {
                if (target && target->isVisible())
                    target->reject();
            });
            return false;
        }
        QTimer::singleShot(0, dialog, [target, path = *answer] {
            if (!target)
                return;
            if (path.isEmpty())
                target->reject();
            else
                Accept(target, path);
        });
        return false;
    }

private:
    Answer m_answer;
    QList<SaveDialogSeen> m_seen;
    QPointer<CFileDialogSave> m_open;
};

// The texts of the message boxes shown at the moment; a box left open longer than kUnansweredMs is
// closed.
class OpenBoxes : public QObject {
public:
    OpenBoxes() { qApp->installEventFilter(this); }
    ~OpenBoxes() override
    {
        qApp->removeEventFilter(this);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->close();
    }

    static QStringList Texts()
    {
        QStringList texts;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                texts << box->text();
        return texts;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous())
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                QPointer<QMessageBox> target = box;
                QTimer::singleShot(kUnansweredMs, box, [target] {
                    if (target)
                        target->close();
                });
            }
        return false;
    }
};

// Sets an environment variable while it lives.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentSetting() { qputenv(m_name, m_old); }

private:
    const char* m_name;
    QByteArray m_old;
};

class BrowserDownloads : public ClientFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_downloads.isValid());
        m_oldDownloadPath = Profile().downloadPath();
        Profile().setDownloadPath(m_downloads.path());
    }

    void TearDown() override
    {
        ClientFixture::TearDown();
        Profile().setDownloadPath(m_oldDownloadPath);
    }

    static QWebEngineProfile& Profile() { return *TestBrowserApp().Profile(); }

    void StartOnDownloadsPage(IMessageBox* boxes = nullptr)
    {
        HvCefClientOptions options;
        options.startUrl = QUrl(StandinUrl("/browser/downloads.html"));
        Start(options, boxes);
    }

    // Answers the next save dialog with `path` (or cancels it when empty); later ones are cancelled.
    void AnswerSaveDialog(const QString& path)
    {
        m_dialogs.SetAnswer([this, path, answered = false](const QString&) mutable -> std::optional<QString> {
            if (std::exchange(answered, true))
                return QString();
            return path;
        });
    }

    // Starts a download of the stand-in's slow file with the query `query`, as a click on a link.
    void Download(const QString& query)
    {
        RunJs(Page(), QStringLiteral("var a = document.createElement('a'); a.download = '';"
                                     "a.href = '/browser/download/slow.bin?%1'; document.body.appendChild(a);"
                                     "a.click(); true")
                          .arg(query));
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

    int BoxesSaying(const char* text) const
    {
        int count = 0;
        for (const MessageBoxRequest& box : m_boxes.Shown())
            count += box.text == text;
        return count;
    }
    bool SuccessShown() const { return BoxesSaying("下载成功！") > 0; }

    // Everything in `folder`, hidden entries included; with `files`, only the files at any depth.
    static QStringList Entries(const QString& folder, bool files = false)
    {
        QStringList entries;
        QDirIterator it(folder, (files ? QDir::Files : QDir::AllEntries) | QDir::NoDotAndDotDot | QDir::Hidden,
                        files ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext())
            entries << QDir(folder).relativeFilePath(it.next());
        return entries;
    }

    // Nothing the engine wrote is left in the downloads folder once a download has ended, and nothing
    // at all once the client has gone.
    void ExpectNoFileLeft()
    {
        EXPECT_TRUE(WaitUntil([&] { return Entries(m_downloads.path(), true).isEmpty(); }))
            << Entries(m_downloads.path(), true).join(u' ').toStdString();
    }
    void ExpectNothingLeftAfterTheClient(const QString& folder)
    {
        m_client.reset();
        EXPECT_TRUE(WaitUntil([&] { return Entries(folder).isEmpty(); })) << Entries(folder).join(u' ').toStdString();
    }

    QTemporaryDir m_folder;    // where the tests save
    QTemporaryDir m_downloads; // the profile's downloads folder
    QString m_oldDownloadPath;
    SaveDialogWatch m_dialogs;
    QtMessageBox m_qtBoxes; // for a test that needs the boxes as the user sees them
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
    ASSERT_EQ(m_dialogs.Seen().size(), 1);
    EXPECT_EQ(m_dialogs.Seen()[0].title, QStringLiteral("dddd"));
    EXPECT_EQ(m_dialogs.Seen()[0].suffix, QStringLiteral("bin"));
    EXPECT_TRUE(m_dialogs.Seen()[0].onTop);
    EXPECT_EQ(watch.MostAtOnce(), 1);
    EXPECT_TRUE(progressText.startsWith(QStringLiteral("进度："))) << progressText.toStdString();
    EXPECT_TRUE(progressText.contains(QStringLiteral(" / 1.00 MB;  速度："))) << progressText.toStdString();
    EXPECT_TRUE(ProgressWindows().isEmpty());

    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == QByteArray::fromStdString(StandinPattern(0, 1 << 20)));
    const QString url = StandinUrl("/browser/download/slow.bin?size=1048576");
    EXPECT_TRUE(Calls().contains(QStringLiteral("[\"closePopup\",\"%1\"]").arg(url))) << Calls().toStdString();
    ExpectNoFileLeft();
    ExpectNothingLeftAfterTheClient(m_downloads.path());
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
    ExpectNoFileLeft();
    WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(SuccessShown());
    ExpectNothingLeftAfterTheClient(m_downloads.path());
}

TEST_F(BrowserDownloads, CancellingTheSaveDialogWritesNothing)
{
    StartOnDownloadsPage();
    AnswerSaveDialog({});
    RunJs(Page(), QStringLiteral("document.getElementById('link').click(); true"));
    ASSERT_TRUE(WaitUntil([&] { return !m_dialogs.Seen().isEmpty(); }));
    WaitUntil([] { return false; }, 500);
    EXPECT_TRUE(ProgressWindows().isEmpty());
    EXPECT_FALSE(SuccessShown());
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
    ExpectNoFileLeft();
}

TEST_F(BrowserDownloads, ADownloadThatBreaksOffIsCancelledAndEndsOnceWithOneFailureBox)
{
    StartOnDownloadsPage();
    AnswerSaveDialog(m_folder.filePath(QStringLiteral("broken.bin")));
    Download(QStringLiteral("size=1048576&cut=196608&name=broken.bin"));
    ASSERT_TRUE(WaitUntil([&] { return BoxesSaying("下载失败！") > 0; }));

    // Barrier: a later download on the same path, which ends well, after anything the first one
    // could still bring.
    const QString after = m_folder.filePath(QStringLiteral("after.bin"));
    AnswerSaveDialog(after);
    Download(QStringLiteral("size=65536&name=after.bin"));
    ASSERT_TRUE(WaitUntil([&] { return SuccessShown(); }));

    // The engine starts its own resumption in the step in which it reports the break; it goes no
    // further than that one request.
    EXPECT_LE(RequestsFor("/browser/download/slow.bin"), 3u);
    EXPECT_EQ(m_dialogs.Seen().size(), 2);
    EXPECT_EQ(BoxesSaying("下载失败！"), 1);
    EXPECT_EQ(BoxesSaying("下载成功！"), 1);
    EXPECT_TRUE(ProgressWindows().isEmpty());
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("after.bin")});
    ExpectNoFileLeft();
}

TEST_F(BrowserDownloads, TheEngineServesThePageWhileTheSaveDialogIsOpenAndThePageHearsFirst)
{
    StartOnDownloadsPage();
    RunJs(Page(), "var recordClose = app.closeWindowPopupByUrl;"
                  "app.closeWindowPopupByUrl = function (url) {"
                  "  window.closedAt = Date.now(); recordClose.call(app, url); };"
                  "true");
    m_dialogs.SetAnswer([](const QString&) { return std::nullopt; });
    RunJs(Page(), QStringLiteral("document.getElementById('link').click(); true"));
    ASSERT_TRUE(WaitUntil([&] { return m_dialogs.Open() != nullptr; }));

    // The page's own requests go on while the user chooses.
    RunJs(Page(), "fetch('/browser/data.json').then(r => r.json()).then(j => { window.fetched = j.served; }); true");
    EXPECT_TRUE(WaitUntil(
        [&] { return RunJs(Page(), "window.fetched || ''").toString() == QStringLiteral("stand-in"); }, 5000));
    ASSERT_TRUE(m_dialogs.Open() != nullptr) << "the dialog still asks";
    EXPECT_TRUE(m_dialogs.Open()->isVisible());
    const qint64 closedAt = RunJs(Page(), "window.closedAt || 0").toLongLong();
    EXPECT_GT(closedAt, 0);
    EXPECT_LE(closedAt, m_dialogs.Seen().value(0).shownAtMs) << "the page hears before the dialog opens";

    const QString target = m_folder.filePath(QStringLiteral("chosen late.bin"));
    SaveDialogWatch::Accept(m_dialogs.Open(), target);
    ASSERT_TRUE(WaitUntil([&] { return SuccessShown(); }));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == QByteArray::fromStdString(StandinPattern(0, 1 << 20)));
    ExpectNoFileLeft();
}

TEST_F(BrowserDownloads, AnOpenSuccessBoxHoldsNoOtherDownload)
{
    OpenBoxes open;
    StartOnDownloadsPage(&m_qtBoxes);
    m_dialogs.SetAnswer([this](const QString& proposed) -> std::optional<QString> {
        return m_folder.filePath(QFileInfo(proposed).fileName());
    });
    Download(QStringLiteral("size=65536&name=first.bin"));
    ASSERT_TRUE(WaitUntil([&] { return OpenBoxes::Texts() == QStringList{QStringLiteral("下载成功！")}; }));
    Download(QStringLiteral("size=393216&name=second.bin"));
    EXPECT_TRUE(WaitUntil([&] { return OpenBoxes::Texts().size() == 2; }))
        << OpenBoxes::Texts().join(u' ').toStdString();
    for (const auto& [name, size] : {std::pair{"first.bin", 65536}, std::pair{"second.bin", 393216}}) {
        QFile saved(m_folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(saved.readAll() == QByteArray::fromStdString(StandinPattern(0, size))) << name;
    }
}

TEST_F(BrowserDownloads, AnUnknownTotalLeavesTheBarEmptyWithoutABusyAnimation)
{
    StartOnDownloadsPage();
    AnswerSaveDialog(m_folder.filePath(QStringLiteral("unknown.bin")));
    ProgressWindowWatch watch;
    Download(QStringLiteral("size=1048576&chunked=1"));
    ASSERT_TRUE(WaitUntil([&] { return SuccessShown(); }));
    EXPECT_EQ(watch.MostAtOnce(), 1);
    EXPECT_TRUE(watch.UnknownTotalSeen());
    EXPECT_FALSE(watch.BusySeen());
    EXPECT_FALSE(watch.FilledWithoutATotal());
}

TEST(DownloadProgressWindow, ABarWithoutARangeIsEmptyNotBusy)
{
    HvCefClientFileDownload window({});
    const auto busy = [&] { return window.ProgressBar().minimum() == window.ProgressBar().maximum(); };
    EXPECT_FALSE(busy()) << "before the first report";
    // An unknown total, then a file under 1 KiB, then a known total.
    window.UpdateProgress({0, 0, "", "正在下载..."});
    EXPECT_FALSE(busy());
    EXPECT_EQ(window.ProgressBar().value(), window.ProgressBar().minimum());
    window.UpdateProgress({0, 0, "", "正在下载..."});
    EXPECT_FALSE(busy());
    window.UpdateProgress({10240, 5120, "", "正在下载..."});
    EXPECT_EQ(window.ProgressBar().maximum(), 10240);
    EXPECT_EQ(window.ProgressBar().value(), 5120);
}

TEST_F(BrowserDownloads, WithoutADownloadsFolderTheDialogOpensInHomeWithAnAbsolutePath)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    EnvironmentSetting homeSetting("HOME", QFile::encodeName(home.path()));
    // What the engine takes for its downloads folder in that home.
    Profile().setDownloadPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    StartOnDownloadsPage();
    const QString downloads = home.filePath(QStringLiteral("Downloads"));
    // Without the downloads folder, then with it; each dialog is cancelled.
    for (const QString& folder : {home.path(), downloads}) {
        if (folder == downloads) {
            ASSERT_TRUE(QDir().mkpath(downloads));
        }
        const qsizetype seen = m_dialogs.Seen().size();
        RunJs(Page(), QStringLiteral("document.getElementById('link').click(); true"));
        ASSERT_TRUE(WaitUntil([&] { return m_dialogs.Seen().size() > seen; }));
        EXPECT_EQ(m_dialogs.Seen().constLast().directory, folder);
        EXPECT_EQ(m_dialogs.Seen().constLast().proposed, QDir(folder).filePath(QStringLiteral("slow.bin")));
    }
    // Other parts of the program keep their settings in the home: only what a download may leave is
    // looked for.
    m_client.reset();
    const auto left = [&] {
        return QDir(home.path())
                   .entryList({QStringLiteral(".hv*"), QStringLiteral("slow*")},
                              QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) +
               Entries(downloads);
    };
    EXPECT_TRUE(WaitUntil([&] { return left().isEmpty(); })) << left().join(u' ').toStdString();
}

TEST_F(BrowserDownloads, ASuggestedNameNamesTheFileNeverTheFolder)
{
    StartOnDownloadsPage();
    const std::pair<const char*, const char*> names[] = {
        {"../.profile", "profile"}, {"/tmp/evil.sh", "evil.sh"}, {"a/../../../b.txt", "b.txt"}};
    for (const auto& [suggested, cleaned] : names) {
        const qsizetype seen = m_dialogs.Seen().size();
        Download(QStringLiteral("size=4096&name=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(suggested))));
        ASSERT_TRUE(WaitUntil([&] { return m_dialogs.Seen().size() > seen; })) << suggested;
        EXPECT_EQ(m_dialogs.Seen().constLast().directory, m_downloads.path()) << suggested;
        EXPECT_EQ(m_dialogs.Seen().constLast().proposed, m_downloads.filePath(QString::fromLatin1(cleaned)))
            << suggested;
        ExpectNoFileLeft();
    }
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

TEST_F(BrowserDownloads, APopupOpenedOnWebAddressOnlyToDownloadAsksSavesAndCloses)
{
    StartOnDownloadsPage();
    const QString target = m_folder.filePath(QStringLiteral("popup.bin"));
    AnswerSaveDialog(target);
    // The popup is the browser created last: the page's callback goes to it, where nobody defines it.
    RunJs(Page(), "window.open('/browser/download/slow.bin?size=4096&name=popup.bin'); true");
    ASSERT_TRUE(WaitUntil([&] { return SuccessShown(); }));
    EXPECT_TRUE(WaitUntil([] { return BrowserWindowCount() == 0; }));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == QByteArray::fromStdString(StandinPattern(0, 4096)));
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
