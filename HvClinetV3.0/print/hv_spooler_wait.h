#pragma once
// The wait after a job has been handed to the spooler: the printer's queue is looked at every
// 1.5 s until it is empty (then, after a further 2 s, the result is 100), the printer is found set
// not to print (a message, result 0) or cannot be reached (result 0, no message). Every job in the
// queue counts, whoever sent it. There is no limit on the number of looks; the owner may end the
// wait at any time.
//
// Lives on the GUI thread, owned by the print dialog; borrows the print system, the timer and the
// message boxes.

#include <functional>
#include <string>

class IMessageBox;
class IPrintSystem;
class ITimer;
struct PrinterState;

inline constexpr int kSpoolerPollMs = 1500;
inline constexpr int kSpoolerFinalWaitMs = 2000;
inline constexpr int kPrintQueueEmpty = 100;
inline constexpr int kPrintFailed = 0;

// What one look at the queue decides.
struct HvSpoolerStep {
    bool done = false;
    int result = kPrintFailed;
    bool offlineMessage = false;
    bool operator==(const HvSpoolerStep&) const = default;
};
HvSpoolerStep DecideSpoolerStep(const PrinterState& state);

class HvSpoolerWait {
public:
    HvSpoolerWait(IPrintSystem& system, ITimer& timer, IMessageBox& boxes);
    ~HvSpoolerWait();
    HvSpoolerWait(const HvSpoolerWait&) = delete;
    HvSpoolerWait& operator=(const HvSpoolerWait&) = delete;

    // Starts looking at `printer`'s queue; `finished` gets the result once, from the timer.
    void Start(std::string printer, std::function<void(int)> finished);
    // Looks no more; `finished` is not called.
    void Stop();

private:
    void Poll();

    IPrintSystem& m_system;
    ITimer& m_timer;
    IMessageBox& m_boxes;
    std::string m_printer;
    std::function<void(int)> m_finished;
};
