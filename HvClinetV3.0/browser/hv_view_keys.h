#pragma once
// The keys a browser view handles before its page: F11 and Esc toggle full screen and never reach
// the page; Ctrl+V prepares the clipboard and then reaches the page, which pastes. The engine's
// input widget inside the view is replaced after a renderer crash, so every new child is watched.
// GUI thread; owned by the browser client.

#include <QObject>

class HvClipboardPaste;
class HvFullScreen;
class QWebEngineView;

class HvViewKeys : public QObject {
public:
    HvViewKeys(HvFullScreen& fullScreen, HvClipboardPaste& paste);

    void Attach(QWebEngineView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HvFullScreen& m_fullScreen;
    HvClipboardPaste& m_paste;
};
