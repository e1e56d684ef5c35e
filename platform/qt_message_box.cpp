/*
 * Turns a MessageBoxRequest into a QMessageBox. Make maps the request's icon, buttons, owner and
 * texts. Show runs the box with exec() and maps the pressed button back. Open shows it without
 * waiting and leaves its deletion to Qt.
 */
#include "platform/qt_message_box.h"

#include <QMessageBox>

namespace {

QMessageBox::StandardButtons ToQt(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only for a value outside the enum; the box then still has a button.
    return QMessageBox::Ok;
}

QMessageBox::Icon ToQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

MsgResult FromQt(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    // Any value not listed, Cancel included, becomes Cancel.
    default: return MsgResult::Cancel;
    }
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageBox::Make(const MessageBoxRequest& request) const
{
    // m_mainWindow is a QPointer, so an unset or destroyed main window gives a null parent;
    // TopMost and other owners stay unparented.
    QWidget* parent = request.owner == MsgOwner::MainWindow ? m_mainWindow.data()
                      : request.owner == MsgOwner::Dialog   ? request.dialog
                                                            : nullptr;
    auto box = std::make_unique<QMessageBox>(ToQt(request.icon), QString::fromStdString(request.caption),
                                             QString::fromStdString(request.text), ToQt(request.buttons), parent);
    // Box texts are never markup: a page's alert or confirm text is shown exactly as the page gave it.
    box->setTextFormat(Qt::PlainText);
    // Set here, not left to exec(), so a box shown through Open also blocks the rest of the
    // program.
    box->setWindowModality(Qt::ApplicationModal);
    if (request.owner == MsgOwner::TopMost)
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

MsgResult QtMessageBox::Show(const MessageBoxRequest& request)
{
    // The unique_ptr deletes the box as soon as exec() returns the button.
    return FromQt(Make(request)->exec());
}

void QtMessageBox::Open(const MessageBoxRequest& request)
{
    // Released because Qt deletes the box when it closes; freeing it here would close it at once.
    QMessageBox* box = Make(request).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
