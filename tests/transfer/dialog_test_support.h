#pragma once
// Helpers of the dialog tests: what the boxes showed, acting while a dialog runs modally, and a
// clock that makes keep-alives due.

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/testing/recording_message_box.h"

// Moves on 100 seconds at every reading, from any thread, so that an upload's keep-alive is due
// at every fourth progress report.
class SteppingClock final : public IClock {
public:
    std::int64_t NowMs() const override { return 100'000 * m_readings++; }
    void SleepMs(std::int64_t) override {}
    // The upload's progress reports read the clock, so this grows while the upload goes on.
    std::int64_t Readings() const { return m_readings; }

private:
    mutable std::atomic<std::int64_t> m_readings = 0;
};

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
    return dialog.findChild<QLabel*>(name)->text().toStdString();
}

inline QProgressBar& BarOf(const QDialog& dialog)
{
    return *dialog.findChild<QProgressBar*>("progressBar");
}
