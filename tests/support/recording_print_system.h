#pragma once
// Test double: a print system with answers set by the test, a spooler that plays a script of
// states, and a record of every question, submission and poll (stamped with `clock` when given).

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/print_system.h"

class RecordingPrintSystem final : public IPrintSystem {
public:
    struct Submission {
        std::string printer;
        std::string path;
        std::string title;
        PrintJobOptions options;
    };
    struct Poll {
        std::string printer;
        std::int64_t atMs = 0;
    };

    explicit RecordingPrintSystem(const IClock* clock = nullptr) : m_clock(clock) {}

    std::optional<std::string> DefaultPrinter() override
    {
        ++defaultQueries;
        return defaultPrinter;
    }
    std::optional<PrinterDefaults> Defaults(const std::string& printer) override
    {
        defaultsAskedFor.push_back(printer);
        return defaults;
    }
    int SubmitPdf(const std::string& printer, const std::string& path, const std::string& title,
                  const PrintJobOptions& options) override
    {
        submissions.push_back({printer, path, title, options});
        if (onSubmit)
            onSubmit(submissions.back());
        return submitJobId;
    }
    // Plays the script; its last state stays once it has been reached.
    PrinterState State(const std::string& printer) override
    {
        polls.push_back({printer, m_clock ? m_clock->NowMs() : 0});
        if (spooler.size() > 1) {
            const PrinterState next = spooler.front();
            spooler.pop_front();
            return next;
        }
        return spooler.empty() ? PrinterState{} : spooler.front();
    }

    std::optional<std::string> defaultPrinter = "PDF";
    // A4 without margins at 600 dpi.
    std::optional<PrinterDefaults> defaults = PrinterDefaults{21000, 29700, 0, 0, 0, 0, 600};
    int submitJobId = 1;
    // Sees each submission while its file still exists.
    std::function<void(const Submission&)> onSubmit;
    std::deque<PrinterState> spooler;

    int defaultQueries = 0;
    std::vector<std::string> defaultsAskedFor;
    std::vector<Submission> submissions;
    std::vector<Poll> polls;

private:
    const IClock* m_clock;
};
