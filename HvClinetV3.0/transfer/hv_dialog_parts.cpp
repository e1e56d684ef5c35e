#include "transfer/hv_dialog_parts.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "transfer/hv_transfer_progress.h"

QRect DialogUnitRect(const QWidget& dialog, int x, int y, int width, int height)
{
    const QFontMetrics metrics(dialog.font());
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int unitX = (letters / 26 + 1) / 2;
    const int unitY = metrics.height();
    return QRect(x * unitX / 4, y * unitY / 8, width * unitX / 4, height * unitY / 8);
}

void ShowKibBar(QProgressBar& widget, const HvKibBar& bar)
{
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
