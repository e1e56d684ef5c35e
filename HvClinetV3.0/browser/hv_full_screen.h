#pragma once
// Full screen of a browser window: F11, Esc, the page's own requests and showWindowFullScreen all
// toggle it, and the page of the last created browser is told through app.onWindowFullScreen.
// The decision and the geometry are pure (hv_full_screen_geometry.h); this carries them out.
// GUI thread; owned by the browser client.

#include <functional>

#include <QObject>
#include <QPointer>
#include <QRect>

class QWebEnginePage;
class QWidget;

class HvFullScreen : public QObject {
public:
    explicit HvFullScreen(std::function<QWebEnginePage*()> lastCreatedBrowser);

    // Switches the window that holds `browserWindow` (its top-level window) in or out of full screen.
    void ToggleFullScreen(QWidget* browserWindow);

    // Lets `page` ask for full screen: enables it in the page's settings and toggles on every
    // request of the page, to enter or to leave alike, accepting it.
    void AttachPage(QWebEnginePage* page);

private:
    std::function<QWebEnginePage*()> m_lastCreatedBrowser;
};
