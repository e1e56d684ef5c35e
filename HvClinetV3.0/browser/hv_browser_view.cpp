/*
 * Replaces the engine's right-click menu in two steps. contextMenuEvent converts the click to CSS
 * pixels and asks the main frame, through the client-world script, whether a subframe lies there.
 * The script's callback calls ShowMenu, which builds the items from the engine's edit flags and
 * that answer. A chosen item either triggers an engine clipboard action or runs the frame-reload
 * script at the same CSS position.
 */
#include "browser/hv_browser_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineScript>

#include "browser/hv_context_menu.h"

namespace {

QString FrameAtScript(const QPointF& cssPos)
{
    // Evaluates to a boolean in the page; the callback reads it with toBool, so a script that
    // fails to run counts as no subframe.
    return QStringLiteral("window.__hvFrameAt(%1, %2) !== null").arg(cssPos.x()).arg(cssPos.y());
}

QString ReloadFrameScript(const QPointF& cssPos)
{
    return QStringLiteral("window.__hvReloadFrameAt(%1, %2)").arg(cssPos.x()).arg(cssPos.y());
}

// Any command other than cut or copy maps to Paste, so the reload-frame command must be handled
// before this is called.
QWebEnginePage::WebAction ActionFor(int command)
{
    switch (command) {
    case kMenuCut: return QWebEnginePage::Cut;
    case kMenuCopy: return QWebEnginePage::Copy;
    default: return QWebEnginePage::Paste;
    }
}

} // namespace

HvBrowserView::HvBrowserView(QWidget* parent) : QWebEngineView(parent) {}

void HvBrowserView::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event keeps the engine from showing its own menu.
    event->accept();
    const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
    if (!request || !page())
        return;
    // The request's position is in view pixels, while the scripts expect CSS pixels: a click at x
    // 300 with zoom 1.5 becomes 200.
    const QPointF cssPos = QPointF(request->position()) / zoomFactor();
    const QPoint globalPos = event->globalPos();
    // The engine does not say which frame was clicked: the main frame tells, then the menu shows.
    QPointer<HvBrowserView> self(this);
    page()->runJavaScript(FrameAtScript(cssPos), QWebEngineScript::ApplicationWorld,
                          [self, globalPos, cssPos](const QVariant& inFrame) {
                              // The script answers asynchronously, and the view may be closed by
                              // then; the QPointer check drops the menu in that case.
                              if (self)
                                  self->ShowMenu(globalPos, inFrame.toBool(), cssPos);
                          });
}

void HvBrowserView::ShowMenu(const QPoint& globalPos, bool inSubFrame, const QPointF& cssPos)
{
    // Read again because the menu is built only after the script's answer; with no request,
    // nothing shows.
    const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
    if (!request)
        return;
    const auto flags = request->editFlags();
    const HvContextMenuContext context{
        .editable = request->isContentEditable(),
        .hasSelection = !request->selectedText().isEmpty(),
        .canCut = flags.testFlag(QWebEngineContextMenuRequest::CanCut),
        .canCopy = flags.testFlag(QWebEngineContextMenuRequest::CanCopy),
        .canPaste = flags.testFlag(QWebEngineContextMenuRequest::CanPaste),
        .inSubFrame = inSubFrame,
    };
    const std::vector<HvContextMenuItem> items = BuildContextMenu(EngineClipboardItems(context), inSubFrame);
    if (items.empty())
        return;

    // Parented to the view and deleted on close, so each menu that is shown removes itself.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setSeparatorsCollapsible(false); // the separator after the clipboard commands shows
    for (const HvContextMenuItem& item : items) {
        if (item.command == kMenuSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(item.label));
        action->setEnabled(item.enabled);
        action->setData(item.command);
        const int command = item.command;
        // The click's CSS position is captured by value, so reload acts on the frame under the
        // click that opened this menu.
        connect(action, &QAction::triggered, this, [this, command, cssPos] {
            if (command == kMenuReloadFrame)
                page()->runJavaScript(ReloadFrameScript(cssPos), QWebEngineScript::ApplicationWorld);
            else
                page()->triggerAction(ActionFor(command));
        });
    }
    menu->popup(globalPos);
}
