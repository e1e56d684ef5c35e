/*
 * Builds a captionless, top-most status dialog, laid out in dialog units, and drives one layout
 * print job through it. DoModal runs the job first and returns its result at once when the job
 * already ended, so the dialog is never shown in that case. Otherwise the dialog runs modally
 * until the spooler wait reports or a key ends it.
 */
#include "print/hv_ems_printer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>

#include "platform/qt_dialog_units.h"
#include "print/hv_print_layout.h"

HvEmsPrinter::HvEmsPrinter(IPrintSystem& system, IHvPrintDevice& device, IMessageBox& boxes, ITimer& timer)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_system(system),
      m_device(device),
      m_boxes(boxes),
      m_status(new QLabel(QStringLiteral("正在打印EMS信封......"), this)),
      m_wait(system, timer, boxes)
{
    setModal(true);
    UseDialogFont(*this);
    setFixedSize(DialogUnitRect(*this, 0, 0, 175, 34).size());
    m_status->setObjectName(QStringLiteral("statusText"));
    m_status->setGeometry(DialogUnitRect(*this, 61, 12, 91, 8));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("printIcon"));
    icon->setGeometry(DialogUnitRect(*this, 29, 6, 21, 20));
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QStringLiteral(":/print/ems_printer.png")));
}

void HvEmsPrinter::SetLayout(const std::string& layout)
{
    // The dialog's copy leaves room for the layout reader to read it in place.
    m_request.layout.reserve(layout.size() + kLayoutReadPadding);
    m_request.layout.assign(layout);
}

int HvEmsPrinter::DoModal()
{
    const HvLayoutJobOutcome outcome =
        RunLayoutJob(m_request, m_system, m_device, m_boxes,
                     [this](const std::string& text) { m_status->setText(QString::fromStdString(text)); });
    if (outcome.result)
        return *outcome.result;
    // The wait's callback ends the modal loop with the result the wait reports, and exec() returns
    // it.
    m_wait.Start(outcome.printer, [this](int result) { done(result); });
    const int result = exec();
    // Enter or Escape ended it while the wait went on.
    m_wait.Stop();
    return result;
}

void HvEmsPrinter::keyPressEvent(QKeyEvent* event)
{
    // No button takes Enter: the dialog ends with it itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        done(kPrintEnterResult);
        return;
    }
    QDialog::keyPressEvent(event);
}

void HvEmsPrinter::reject()
{
    // Escape reaches reject. Mapping it here keeps QDialog's default Rejected result of 0 from
    // matching the failure result.
    done(kPrintEscapeResult);
}
