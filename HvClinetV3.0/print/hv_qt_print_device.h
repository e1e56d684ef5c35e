#pragma once
// IHvPrintDevice on Qt: each document is drawn with QPainter on a PDF QPrinter laid out as the
// printer's default medium (size, margins, resolution) in the job's orientation, into a temporary
// file that End() hands to the printer's queue through the print system. The file is removed with
// the document.
//
// GUI thread. The device borrows the print system; each document is owned by the job that began it.

#include "print/hv_print_surface.h"

class IPrintSystem;

class HvQtPrintDevice final : public IHvPrintDevice {
public:
    explicit HvQtPrintDevice(IPrintSystem& system) : m_system(system) {}

    std::unique_ptr<IHvPrintDocument> Begin(const std::string& printer, const PrinterDefaults& defaults,
                                            const PrintJobOptions& options, const std::string& title) override;

private:
    IPrintSystem& m_system;
};
