#pragma once
// Small pieces shared by the transfer dialogs. GUI thread.

#include <QRect>

class QKeyEvent;
class QProgressBar;
class QWidget;
struct HvKibBar;

// A rectangle given in dialog units (a quarter of the font's average character width, an eighth of
// its height), in pixels for `dialog`'s font.
QRect DialogUnitRect(const QWidget& dialog, int x, int y, int width, int height);

// Shows `bar` on `widget`; the value is held inside the range, as a native progress bar does.
void ShowKibBar(QProgressBar& widget, const HvKibBar& bar);

// A transfer dialog ends only on its worker's result: true (and the event accepted) for Enter and
// Escape, which it must ignore.
bool SwallowDismissKey(QKeyEvent& event);
