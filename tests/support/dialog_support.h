#pragma once
// Helpers of the dialog tests: what the boxes showed, and acting while a dialog runs modally.

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "support/recording_message_box.h"
#include "support/stepping_clock.h"

struct ShownBox {
    std::string text;
    std::string caption;
    MsgOwner owner;
    bool operator==(const ShownBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownBox& box)
{
    return out << "{" << box.text << " | " << box.caption << " | " << static_cast<int>(box.owner) << "}";
}

inline std::vector<ShownBox> Boxes(const RecordingMessageBox& boxes)
{
    std::vector<ShownBox> shown;
    for (const MessageBoxRequest& r : boxes.Shown())
        shown.push_back({r.text, r.caption, r.owner});
    return shown;
}

// Runs `action` once `dialog` is showing (checked every 20 ms from the dialog's own event loop).
inline void WhenShown(QDialog& dialog, std::function<void()> action)
{
    auto* timer = new QTimer(&dialog);
    QObject::connect(timer, &QTimer::timeout, &dialog, [timer, &dialog, action] {
        if (!dialog.isVisible())
            return;
        timer->stop();
        action();
    });
    timer->start(20);
}

inline std::string LabelText(const QDialog& dialog, const char* name)
{
    return dialog.findChild<QLabel*>(QString::fromUtf8(name))->text().toStdString();
}

inline QProgressBar& BarOf(const QDialog& dialog)
{
    return *dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
}
