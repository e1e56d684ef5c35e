#pragma once
// IMessageBox on QMessageBox. Lives on the GUI thread.

#include <QPointer>
#include <QWidget>

#include "platform/message_box.h"

class QtMessageBox final : public IMessageBox {
public:
    using IMessageBox::Show;
    // Boxes owned by the main window are parented to `mainWindow` once it is set.
    void SetMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }
    MsgResult Show(const MessageBoxRequest& request) override;

private:
    QPointer<QWidget> m_mainWindow;
};
