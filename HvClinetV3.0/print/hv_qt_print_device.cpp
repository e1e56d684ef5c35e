/*
 * Begin makes a QtPrintDocument, and its Open sets up the temporary PDF file and a high-resolution
 * PDF QPrinter with the defaults' paper, margins and resolution and the job's duplex and
 * orientation, then begins the painter on it. The surface draws through that painter. StartPage
 * counts pages, and End closes the painter and submits the file through the print system. Surface,
 * StartPage and End are only reached after Open has succeeded.
 */
#include "print/hv_qt_print_device.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include "platform/print_system.h"
#include "print/hv_qt_print_surface.h"

namespace {

QPageLayout PageLayoutOf(const PrinterDefaults& defaults, const PrintJobOptions& options)
{
    // Defaults are in hundredths of a millimetre: a paperWidth of 21000 gives a 210 mm page.
    const QPageSize size(QSizeF(defaults.paperWidth / 100.0, defaults.paperLength / 100.0), QPageSize::Millimeter);
    const QMarginsF portrait(defaults.marginLeft / 100.0, defaults.marginTop / 100.0, defaults.marginRight / 100.0,
                             defaults.marginBottom / 100.0);
    if (options.orientation == PrintOrientation::Landscape) {
        // The landscape page lies on the sheet turned a quarter to the left: its top is the sheet's
        // left edge.
        const QMarginsF turned(portrait.bottom(), portrait.left(), portrait.top(), portrait.right());
        return QPageLayout(size, QPageLayout::Landscape, turned, QPageLayout::Millimeter);
    }
    return QPageLayout(size, QPageLayout::Portrait, portrait, QPageLayout::Millimeter);
}

QPrinter::DuplexMode DuplexOf(const PrintJobOptions& options)
{
    // An absent duplex option prints single-sided.
    switch (options.duplex.value_or(PrintDuplex::Simplex)) {
    case PrintDuplex::LongEdge: return QPrinter::DuplexLongSide;
    case PrintDuplex::ShortEdge: return QPrinter::DuplexShortSide;
    case PrintDuplex::Simplex: break;
    }
    return QPrinter::DuplexNone;
}

class QtPrintDocument final : public IHvPrintDocument {
public:
    QtPrintDocument(IPrintSystem& system, std::string printer, std::string title, PrintJobOptions options)
        : m_system(system),
          m_printer(std::move(printer)),
          m_title(std::move(title)),
          m_options(options),
          m_file(QDir::temp().filePath(QStringLiteral("hv-print-XXXXXX.pdf"))),
          m_device(QPrinter::HighResolution),
          m_surface(m_painter, m_device)
    {
    }

    bool Open(const PrinterDefaults& defaults)
    {
        // Opening gives the file its real name, which the printer then takes as its output.
        if (!m_file.open())
            return false;
        m_device.setOutputFormat(QPrinter::PdfFormat);
        m_device.setOutputFileName(m_file.fileName());
        m_device.setResolution(defaults.dpi);
        m_device.setDocName(QString::fromStdString(m_title));
        m_device.setCreator(QStringLiteral("HvClinetV3.0"));
        m_device.setDuplex(DuplexOf(m_options));
        // A layout the printer refuses fails the whole Open.
        if (!m_device.setPageLayout(PageLayoutOf(defaults, m_options)))
            return false;
        // Beginning the painter opens the first page; if it fails, Begin returns nothing.
        return m_painter.begin(&m_device);
    }

    IHvPrintSurface& Surface() override { return m_surface; }

    bool StartPage() override
    {
        // The painter's beginning starts the first page.
        if (m_pages++ == 0)
            return true;
        return m_device.newPage();
    }

    bool End() override
    {
        if (!m_painter.end())
            return false;
        // Only a positive result from SubmitPdf counts as success.
        return m_system.SubmitPdf(m_printer, m_file.fileName().toStdString(), m_title, m_options) > 0;
    }

private:
    IPrintSystem& m_system;
    const std::string m_printer;
    const std::string m_title;
    const PrintJobOptions m_options;
    QTemporaryFile m_file; // removed with the document
    QPrinter m_device;
    QPainter m_painter;
    // Declared after m_device and m_painter, so both exist before the surface binds to them and
    // are destroyed after it.
    HvQtPrintSurface m_surface;
    int m_pages = 0;
};

} // namespace

std::unique_ptr<IHvPrintDocument> HvQtPrintDevice::Begin(const std::string& printer, const PrinterDefaults& defaults,
                                                         const PrintJobOptions& options, const std::string& title)
{
    auto document = std::make_unique<QtPrintDocument>(m_system, printer, title, options);
    // A document that failed to open is destroyed here, taking its temporary file with it.
    if (!document->Open(defaults))
        return nullptr;
    return document;
}
