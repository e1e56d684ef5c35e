#include "shell/hv_clinet_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include <array>

#include "shell/hv_about_dlg.h"
#include "common/hv_client_values.h"
#include "shell/hv_temp_documents.h"
#include "shell/hv_window_geometry.h"

namespace {

struct TrayMenuLine {
    int command; // 0: separator
    const char* text;
};

// The texts begin with one blank, as the menu has always shown them.
constexpr std::array<TrayMenuLine, 4> kTrayMenu{{
    {CHvClinetV20Dlg::kMenuAbout, " 关于"},
    {CHvClinetV20Dlg::kMenuClearCache, " 清空缓存数据"},
    {0, nullptr},
    {CHvClinetV20Dlg::kMenuExit, " 退出系统"},
}};

HvRect ToHvRect(const QRect& r)
{
    return HvRect{r.x(), r.y(), r.width(), r.height()};
}

} // namespace

CHvClinetV20Dlg::CHvClinetV20Dlg(IProcessControl& process, ProgramLocation program, std::string cacheFolder,
                                 const BrowserViewFactory& createBrowserView, IHvOfficeSuiteExit* officeSuite)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint),
      m_process(process),
      m_program(std::move(program)),
      m_cacheFolder(std::move(cacheFolder)),
      m_officeSuite(officeSuite),
      m_icon(QStringLiteral(":/shell/HvClinetV3.0.png"))
{
    setWindowTitle(QString::fromUtf8(ClientCaption));
    OnInitDialog(createBrowserView);
}

CHvClinetV20Dlg::~CHvClinetV20Dlg() = default;

void CHvClinetV20Dlg::OnInitDialog(const BrowserViewFactory& createBrowserView)
{
    setWindowIcon(m_icon);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const HvRect window = MainWindowRect(ToHvRect(screen->availableGeometry()));
    setGeometry(window.x, window.y, window.width, window.height);

    m_browserView = createBrowserView(this);
    m_browserView->setGeometry(0, 0, width(), height());
    m_browserView->show();

    m_trayIcon.emplace();
    m_trayIcon->setIcon(m_icon);
    m_trayIcon->setToolTip(QString::fromUtf8(ClientProductName));
    connect(&*m_trayIcon, &QSystemTrayIcon::activated, this, &CHvClinetV20Dlg::OnTrayNotify);
    m_trayIcon->show();
}

void CHvClinetV20Dlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_browserView)
        return;
    if (const auto area = BrowserRectOnResize(isMinimized(), width(), height()))
        m_browserView->setGeometry(area->x, area->y, area->width, area->height);
}

std::unique_ptr<QMenu> CHvClinetV20Dlg::CreateTrayMenu()
{
    auto menu = std::make_unique<QMenu>();
    for (const TrayMenuLine& line : kTrayMenu) {
        if (line.command == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(line.text));
        const int command = line.command;
        connect(action, &QAction::triggered, this, [this, command] {
            QMetaObject::invokeMethod(
                this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
        });
    }
    return menu;
}

void CHvClinetV20Dlg::OnTrayNotify(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger) {
        showNormal();
    } else if (reason == QSystemTrayIcon::Context) {
        const std::unique_ptr<QMenu> menu = CreateTrayMenu();
        menu->exec(QCursor::pos());
    }
}

void CHvClinetV20Dlg::OnCommand(int command)
{
    switch (command) {
    case kMenuAbout: OnMenuAbout(); break;
    case kMenuClearCache: OnMenuClearCache(); break;
    case kMenuExit: OnClose(); break;
    default: break;
    }
}

void CHvClinetV20Dlg::OnMenuAbout()
{
    CAboutDlg about(m_icon, this);
    about.exec();
}

void CHvClinetV20Dlg::OnMenuClearCache()
{
    m_trayIcon->hide();
    // The new instance deletes the whole cache folder while it starts, so the temporary documents are
    // left to it; the suite holding them and its profile there ends first. The new instance is
    // started whatever happens, and this process ends either way.
    if (m_officeSuite)
        m_officeSuite->EndAtOnce();
    m_process.StartDetached(m_program.path, {"/clearCache"});
    m_process.TerminateCurrent(0);
}

void CHvClinetV20Dlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnClose();
}

void CHvClinetV20Dlg::OnClose()
{
    // The documents are deleted only once the suite has let go of them; a document with unsaved
    // changes gets the suite's own question, and a save there is uploaded before the client ends.
    if (m_closing)
        return;
    m_closing = true;
    const bool ended = !m_officeSuite || m_officeSuite->EndAskingToSave();
    m_closing = false;
    if (!ended)
        return; // the user went back to a document
    m_trayIcon->hide();
    DeleteTempDocuments(m_cacheFolder);
    m_process.TerminateCurrent(0);
}

void CHvClinetV20Dlg::ExitOrderly()
{
    m_process.TerminateCurrentAfter(0, kOrderlyExitDeadline);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_officeSuite)
                m_officeSuite->EndAtOnce();
            DeleteTempDocuments(m_cacheFolder);
            done(QDialog::Rejected);
        },
        Qt::QueuedConnection);
}

void CHvClinetV20Dlg::keyPressEvent(QKeyEvent* event)
{
    // Escape ends the dialog only when the dialog itself has the keyboard focus; keys the page did not
    // use arrive here too and must not end it.
    if (event->key() == Qt::Key_Escape) {
        QWidget* focus = focusWidget();
        if (focus == nullptr || focus == this)
            reject();
        else
            event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CHvClinetV20Dlg::done(int result)
{
    m_trayIcon->hide();
    QDialog::done(result);
}
