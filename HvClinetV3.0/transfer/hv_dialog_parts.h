#pragma once
// Small pieces shared by the transfer dialogs. GUI thread.

class QKeyEvent;
class QProgressBar;
struct HvKibBar;

// Shows `bar` on `widget`; the value is held inside the range, as a native progress bar does.
void ShowKibBar(QProgressBar& widget, const HvKibBar& bar);

// A transfer dialog ends only on its worker's result: true (and the event accepted) for Enter and
// Escape, which it must ignore.
bool SwallowDismissKey(QKeyEvent& event);
