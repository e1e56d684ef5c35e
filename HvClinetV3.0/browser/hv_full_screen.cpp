/*
 * Carries out full-screen toggles: it measures the top-level window and the primary screen, asks
 * DecideFullScreen where the window goes, applies that, then runs a resource script in the last
 * created browser's page with the decision's page argument. AttachPage sends a page's own
 * full-screen requests into the same toggle.
 */
#include "browser/hv_full_screen.h"

#include "bridge/hv_bridge_scripts.h"
#include "browser/hv_full_screen_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

HvFullScreen::HvFullScreen(std::function<QWebEnginePage*()> lastCreatedBrowser)
    : m_lastCreatedBrowser(std::move(lastCreatedBrowser))
{
}

void HvFullScreen::ToggleFullScreen(QWidget* browserWindow)
{
    QWidget* window = browserWindow ? browserWindow->window() : nullptr;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // The margins are the gaps between the outer and client rectangles; a frame from (0,0) to
    // (1000,800) around a client from (8,31) to (992,792) gives 8, 31, 8, 8.
    const HvFullScreenInput input{
        screen->geometry(),
        screen->availableGeometry(),
        frame,
        QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                 frame.bottom() - client.bottom()),
        ScreenScale(screen->logicalDotsPerInchY()),
    };
    const HvFullScreenStep step = DecideFullScreen(input);
    // Entering shows the window normally first; leaving restores the same window.
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        window->setWindowState(Qt::WindowNoState);
    // setGeometry places the client area, which is what DecideFullScreen computes.
    window->setGeometry(step.clientGeometry);

    // When the last created browser has been closed its pointer is null, and no page is told.
    if (QWebEnginePage* page = m_lastCreatedBrowser()) {
        page->runJavaScript(HvResourceScript(QStringLiteral(":/browser/on_window_full_screen.js"),
                                             QStringLiteral("HV_FLAG"), step.pageArgument),
                            QWebEngineScript::MainWorld);
    }
}

void HvFullScreen::AttachPage(QWebEnginePage* page)
{
    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    // The request is accepted, and the toggle then decides from the window's size whether to enter
    // or leave.
    connect(page, &QWebEnginePage::fullScreenRequested, this, [this, page](QWebEngineFullScreenRequest request) {
        request.accept();
        ToggleFullScreen(QWebEngineView::forPage(page));
    });
}
