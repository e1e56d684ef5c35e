#pragma once
// HvEmsPrinter: the print layout dialog of printTemplate and printEms. DoModal() prints the layout
// on the default printer without asking anything (RunLayoutJob), then shows a small top-most status
// window without caption ("正在打印<title>......") while it waits for the printer's queue
// (HvSpoolerWait). Results: 100 queue empty, 0 any failure, 1 Enter, 2 Escape. A failure before
// the wait ends the dialog without showing it.
//
// Made on the stack of the page's call (GUI thread), without a parent; borrows the print system,
// the print device, the message boxes and the timer, which must outlive it.

#include <QDialog>

#include <string>

#include "print/hv_layout_print_job.h"
#include "print/hv_spooler_wait.h"

class IHvPrintDevice;
class IMessageBox;
class IPrintSystem;
class ITimer;
class QLabel;

inline constexpr int kPrintEnterResult = 1;
inline constexpr int kPrintEscapeResult = 2;

class HvEmsPrinter final : public QDialog {
public:
    HvEmsPrinter(IPrintSystem& system, IHvPrintDevice& device, IMessageBox& boxes, ITimer& timer);

    void SetLayout(const std::string& layout);
    void SetOffsets(int x, int y)
    {
        m_request.offsetX = x;
        m_request.offsetY = y;
    }
    void SetTitle(std::string title) { m_request.title = std::move(title); }

    int DoModal();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    IPrintSystem& m_system;
    IHvPrintDevice& m_device;
    IMessageBox& m_boxes;
    HvLayoutJobRequest m_request;
    QLabel* m_status;
    HvSpoolerWait m_wait;
};
