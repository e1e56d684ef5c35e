/*
 * Looks at a printer's queue on a timer and turns each look into a step: DecideSpoolerStep maps
 * the printer's state to a step, and Poll either starts the timer again, shows the offline box, or
 * hands the result to the caller. Start must come before any look; Stop, which the destructor also
 * runs, stops the timer.
 */
#include "print/hv_spooler_wait.h"

#include "platform/message_box.h"
#include "platform/print_system.h"
#include "platform/timer.h"

// Order matters: a printer that is gone wins over one that is offline, and offline wins over a
// queue with jobs. For example, gone and offline together give result 0 with no message.
HvSpoolerStep DecideSpoolerStep(const PrinterState& state)
{
    if (state.gone)
        return {true, kPrintFailed, false};
    if (state.offline)
        return {true, kPrintFailed, true};
    if (state.jobs != 0)
        return {};
    return {true, kPrintQueueEmpty, false};
}

HvSpoolerWait::HvSpoolerWait(IPrintSystem& system, ITimer& timer, IMessageBox& boxes)
    : m_system(system),
      m_timer(timer),
      m_boxes(boxes)
{
}

HvSpoolerWait::~HvSpoolerWait()
{
    Stop();
}

void HvSpoolerWait::Stop()
{
    m_timer.Stop();
}

void HvSpoolerWait::Start(std::string printer, std::function<void(int)> finished)
{
    m_printer = std::move(printer);
    m_finished = std::move(finished);
    m_timer.Start(kSpoolerPollMs, [this] { Poll(); });
}

void HvSpoolerWait::Poll()
{
    const HvSpoolerStep step = DecideSpoolerStep(m_system.State(m_printer));
    // Jobs remain, so the timer is started again for the next look 1.5 s later.
    if (!step.done) {
        m_timer.Start(kSpoolerPollMs, [this] { Poll(); });
        return;
    }
    if (step.offlineMessage)
        m_boxes.Show(MessageBoxRequest{"抱歉，打印机处于脱机状态！", "打印出错", MsgButtons::Ok, MsgIcon::None,
                                       MsgOwner::TopMost});
    if (step.result == kPrintQueueEmpty) {
        // The last pause is a timer too: the page's thread keeps serving its event loop.
        m_timer.Start(kSpoolerFinalWaitMs, [this] { m_finished(kPrintQueueEmpty); });
        return;
    }
    // A failure reaches the caller at once, without the final wait.
    m_finished(step.result);
}
