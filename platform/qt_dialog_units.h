#pragma once
// Dialog units on Qt widgets (see dialog_units.h). GUI thread.

#include <QRect>

#include "platform/dialog_units.h"

class QWidget;

// Gives `dialog` the templates' dialog font: the application's face at `pointSize` points.
void UseDialogFont(QWidget& dialog, double pointSize = kDialogFontPoints);

// A rectangle given in dialog units of a template whose font has `pointSize` points, in `dialog`'s
// logical pixels.
QRect DialogUnitRect(const QWidget& dialog, int x, int y, int width, int height, double pointSize = kDialogFontPoints);
