#pragma once
// The print system: the default printer, its default settings, handing a finished document to its
// queue and the queue's state. Texts are UTF-8. Called on the GUI thread; each call asks the
// spooler anew and may block briefly on its local socket.

#include <optional>
#include <string>

enum class PrintOrientation { Portrait, Landscape };
enum class PrintDuplex { Simplex, LongEdge, ShortEdge };

// What a job asks of the printer beyond its defaults; an empty field leaves the default.
struct PrintJobOptions {
    std::optional<PrintOrientation> orientation;
    std::optional<PrintDuplex> duplex;
    bool operator==(const PrintJobOptions&) const = default;
};

// The default medium and resolution of a printer. Sizes in hundredths of a millimetre, portrait.
struct PrinterDefaults {
    int paperWidth = 0;
    int paperLength = 0;
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    int dpi = 0;
    bool operator==(const PrinterDefaults&) const = default;
};

// What a printer without a description of its media and resolution (a raw queue, a driverless
// printer that reports neither) prints on: A4 at 300 dpi without margins.
inline constexpr PrinterDefaults kUndescribedPrinterDefaults{21000, 29700, 0, 0, 0, 0, 300};

// One look at a printer's queue.
struct PrinterState {
    bool gone = false;    // the printer cannot be reached or no longer exists
    bool offline = false; // set not to print (stopped)
    int jobs = 0;         // every job still in the queue, whoever sent it
    bool operator==(const PrinterState&) const = default;
};

class IPrintSystem {
public:
    virtual ~IPrintSystem() = default;
    // The name of the default printer, or nothing when none is set.
    virtual std::optional<std::string> DefaultPrinter() = 0;
    // The printer's default medium and resolution, or nothing when the printer cannot be asked.
    // A printer that states no default takes the first medium and resolution it supports, and
    // kUndescribedPrinterDefaults for what it does not describe at all.
    virtual std::optional<PrinterDefaults> Defaults(const std::string& printer) = 0;
    // Queues the PDF file `path` on `printer` as a job named `title`; the job id, or 0 when the
    // queue refused it. The file may be removed once this returns.
    virtual int SubmitPdf(const std::string& printer, const std::string& path, const std::string& title,
                          const PrintJobOptions& options) = 0;
    virtual PrinterState State(const std::string& printer) = 0;
};

// IPrintSystem on the local CUPS scheduler (libcups). LPDEST and PRINTER choose the default printer
// as they do for every CUPS program.
class CupsPrintSystem final : public IPrintSystem {
public:
    std::optional<std::string> DefaultPrinter() override;
    std::optional<PrinterDefaults> Defaults(const std::string& printer) override;
    int SubmitPdf(const std::string& printer, const std::string& path, const std::string& title,
                  const PrintJobOptions& options) override;
    PrinterState State(const std::string& printer) override;
};
