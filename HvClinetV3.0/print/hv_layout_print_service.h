#pragma once
// printTemplate and printEms for the bridge: each call runs its own HvEmsPrinter to its end, with a
// real timer, the Qt print device and the given print system. A call that arrives while another
// call's dialog waits (a page in another window) runs a dialog of its own inside it; the calls
// share nothing but the borrowed services.
//
// GUI thread; owned by the program's services, borrows the print system and the message boxes.

#include "bridge/services/hv_desktop_services.h"
#include "platform/print_system.h"
#include "print/hv_qt_print_device.h"

class IMessageBox;

class HvLayoutPrintService final : public IHvPrintService {
public:
    HvLayoutPrintService(IPrintSystem& system, IMessageBox& boxes);
    void PrintLayout(const HvLayoutPrintRequest& request) override;

private:
    IPrintSystem& m_system;
    IMessageBox& m_boxes;
    HvQtPrintDevice m_device;
};

// The program's printing: HvLayoutPrintService on the local CUPS scheduler.
class HvCupsLayoutPrintService final : public IHvPrintService {
public:
    explicit HvCupsLayoutPrintService(IMessageBox& boxes) : m_service(m_system, boxes) {}
    void PrintLayout(const HvLayoutPrintRequest& request) override { m_service.PrintLayout(request); }

private:
    CupsPrintSystem m_system;
    HvLayoutPrintService m_service;
};
