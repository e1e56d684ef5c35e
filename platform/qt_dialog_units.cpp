/*
 * Sets a dialog's font size and turns template rectangles into pixels, using the widget's vertical
 * logical DPI.
 */
#include "platform/qt_dialog_units.h"

#include <QFont>
#include <QWidget>

void UseDialogFont(QWidget& dialog, double pointSize)
{
    QFont font = dialog.font();
    font.setPointSizeF(pointSize);
    dialog.setFont(font);
}

QRect DialogUnitRect(const QWidget& dialog, int x, int y, int width, int height, double pointSize)
{
    const HvDialogRect r = DialogUnitsToPixels(x, y, width, height, dialog.logicalDpiY(), pointSize);
    return QRect(r.x, r.y, r.width, r.height);
}
