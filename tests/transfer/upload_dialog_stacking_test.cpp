/*
 * Checks on a live X11 display that every message box a failed CUploadFileDlg run raises is
 * stacked above the dialog. The fixture uses QtMessageBox, so the boxes are real windows. While
 * Run's modal loop goes on, a BoxWatcher polls every 50 ms, reads the window manager's stacking
 * order through xprop, and once a box's place has held it records the text and whether it lay
 * above, then clicks Ok.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <sstream>

#include "platform/qt_message_box.h"
#include "support/stepping_clock.h"
#include "transfer/hv_upload_file_dlg.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"

namespace {

// The managed windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> StackingOrder()
{
    std::vector<unsigned long> windows;
    FILE* pipe = ::popen("xprop -root _NET_CLIENT_LIST_STACKING", "r");
    if (!pipe)
        return windows;
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    ::pclose(pipe);
    // xprop prints the ids after a '#' as comma-separated hex; a failed popen or output without
    // '#' gives an empty list, which Look treats as not yet managed.
    const std::size_t hash = text.find('#');
    if (hash == std::string::npos)
        return windows;
    std::istringstream list(text.substr(hash + 1));
    std::string item;
    while (std::getline(list, item, ','))
        windows.push_back(std::stoul(item, nullptr, 16));
    return windows;
}

struct SeenBox {
    std::string text;
    bool aboveDialog = false;
};

// Answers every box the dialog raises, once the window manager has stacked it and the order has held
// for a few looks (a busy window manager may restack a new window a moment after managing it), and
// notes whether it lies above the dialog.
class BoxWatcher {
public:
    explicit BoxWatcher(QWidget& dialog) : m_dialog(dialog)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(50);
    }
    const std::vector<SeenBox>& Seen() const { return m_seen; }

private:
    void Look()
    {
        // One box is handled per tick; after Ok closes it, the next is found on a later tick.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            const std::vector<unsigned long> order = StackingOrder();
            const auto at = [&](WId id) { return std::find(order.begin(), order.end(), id); };
            if (at(box->winId()) == order.end() || at(m_dialog.winId()) == order.end())
                return; // not managed yet
            // The list runs bottom to top, so a later position means above.
            const bool above = at(box->winId()) > at(m_dialog.winId());
            // A new box or a changed placement restarts the count, so six equal looks, about 300
            // ms, come before the answer.
            if (box != m_looking || above != m_lastAbove) {
                m_looking = box;
                m_lastAbove = above;
                m_steadyLooks = 0;
            }
            if (++m_steadyLooks < kSteadyLooks)
                return;
            m_looking = nullptr;
            m_seen.push_back({box->text().toStdString(), above});
            box->button(QMessageBox::Ok)->click();
            return;
        }
    }

    static constexpr int kSteadyLooks = 6;

    QWidget& m_dialog;
    QTimer m_timer;
    std::vector<SeenBox> m_seen;
    QMessageBox* m_looking = nullptr;
    bool m_lastAbove = false;
    int m_steadyLooks = 0;
};

class UploadDialogStacking : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start(0));
        WriteFile(file, "content");
    }

    StandinServer server;
    ScratchFolder folder;
    QtMessageBox boxes;
    SteppingClock clock;
    const std::string file = folder / "报告.docx";
};

TEST_F(UploadDialogStacking, EveryBoxOfAFailedUploadShowsAboveTheDialog)
{
    // The URL without a scheme fails before sending; the caps reply fails after the upload, and
    // its raw body shows as a box of its own.
    const struct {
        std::string url;
        std::vector<std::string> texts;
    } cases[] = {
        {"127.0.0.1/transfer/upload", {"错误的URL!", "保存失败！"}},
        {server.Origin() + "/transfer/upload?reply=caps", {"上传保存失败！", R"({"success":"OK"})", "保存失败！"}}};
    for (const auto& c : cases) {
        // A new dialog and watcher per case, so Seen holds only that run's boxes.
        CUploadFileDlg dialog(boxes, clock);
        BoxWatcher watcher(dialog);
        EXPECT_EQ(dialog.Run(c.url, file), 0);
        ASSERT_EQ(watcher.Seen().size(), c.texts.size()) << c.url;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(watcher.Seen()[i].text, c.texts[i]);
            EXPECT_TRUE(watcher.Seen()[i].aboveDialog) << c.texts[i];
        }
    }
}

} // namespace
