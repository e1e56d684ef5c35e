#pragma once
// A top-level window's caption as the window system shows it. For an empty title Qt shows the
// application's name instead; on X11 the caption is then written empty on the window itself. GUI
// thread.

class QString;
class QWidget;

void SetWindowCaption(QWidget& window, const QString& caption);
