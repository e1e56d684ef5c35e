#pragma once
// The view of every browser of the client. It shows the client's reduced right-click menu
// (hv_context_menu.h) in place of the engine's: the clipboard commands run as the engine's own
// actions, "重新加载" reloads the frame under the click.
//
// GUI thread; owned by its parent widget or, for a popup window, by itself (deleted on close).

#include <QWebEngineView>

class HvBrowserView : public QWebEngineView {
public:
    explicit HvBrowserView(QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowMenu(const QPoint& globalPos, bool inSubFrame, const QPointF& cssPos);
};
