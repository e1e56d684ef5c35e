/*
 * Runs each request to its end in a fresh dialog that has its own timer. The offsets are applied
 * only when both are given, and the title only when present.
 */
#include "print/hv_layout_print_service.h"

#include "platform/qt_timer.h"
#include "print/hv_ems_printer.h"

HvLayoutPrintService::HvLayoutPrintService(IPrintSystem& system, IMessageBox& boxes)
    : m_system(system),
      m_boxes(boxes),
      m_device(system)
{
}

void HvLayoutPrintService::PrintLayout(const HvLayoutPrintRequest& request)
{
    QtTimer timer;
    HvEmsPrinter dialog(m_system, m_device, m_boxes, timer);
    dialog.SetLayout(request.layout);
    if (request.offsetX && request.offsetY)
        dialog.SetOffsets(*request.offsetX, *request.offsetY);
    if (request.title)
        dialog.SetTitle(*request.title);
    // The page learns nothing of the result.
    dialog.DoModal();
}
