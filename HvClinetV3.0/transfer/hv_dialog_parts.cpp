/*
 * Helpers for the transfer dialogs: one maps a 64-bit bar onto a Qt progress bar, the other
 * swallows the keys that would dismiss a dialog.
 */
#include "transfer/hv_dialog_parts.h"

#include <QKeyEvent>
#include <QProgressBar>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "transfer/hv_transfer_progress.h"

void ShowKibBar(QProgressBar& widget, const HvKibBar& bar)
{
    // Clamped before the int cast so a negative or oversized maximum cannot wrap; the value is
    // then held within 0..maximum.
    const int maximum = static_cast<int>(std::clamp<std::int64_t>(bar.maximum, 0, INT_MAX));
    widget.setRange(0, maximum);
    widget.setValue(static_cast<int>(std::clamp<std::int64_t>(bar.value, 0, maximum)));
}

bool SwallowDismissKey(QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event.accept(); return true;
    default: return false;
    }
}
