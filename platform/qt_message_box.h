#pragma once
// IMessageBox on QMessageBox. Lives on the GUI thread.

#include <QPointer>
#include <QWidget>

#include <memory>

#include "platform/message_box.h"

class QMessageBox;

class QtMessageBox final : public IMessageBox {
public:
    using IMessageBox::Show;
    // Boxes owned by the main window are parented to `mainWindow` once it is set.
    void SetMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }
    MsgResult Show(const MessageBoxRequest& request) override;
    void Open(const MessageBoxRequest& request) override;

private:
    // An application-modal box as `request` asks for it, not yet shown.
    std::unique_ptr<QMessageBox> Make(const MessageBoxRequest& request) const;

    QPointer<QWidget> m_mainWindow;
};
