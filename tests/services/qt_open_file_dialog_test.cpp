/*
 * Checks the page's file chooser through a real QFileDialog. The tests arm a timer before calling
 * ChooseOpenFile, because ChooseOpenFile blocks in the dialog's modal loop. The timer fires inside
 * that loop and acts on the dialog like a user would. The first test reads back the filters and
 * mode, then picks a file. The second test cancels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <fstream>

#include "services/hv_qt_open_file_dialog.h"
#include "support/scratch_folder.h"

namespace {

// Creates one QApplication for the whole test process and never deletes it. argc and argv are
// static because QApplication keeps references to them for as long as it lives.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "services_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* const app = new QApplication(argc, argv);
    (void)app;
}

// Runs `answer` on the file dialog once it is up.
template <typename Answer>
void WhenDialogShown(Answer answer)
{
    // Polls every 20 ms rather than waiting for a signal. The dialog appears only inside
    // ChooseOpenFile's own event loop, and the timer still fires there.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stops the timer and schedules its deletion before answering, so the answer runs
            // exactly once even if the dialog stays up.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(20);
}

TEST(QtOpenFileDialog, ShowsThePageFiltersAndReturnsTheChosenPath)
{
    EnsureApplication();
    ScratchFolder folder;
    // The name holds non-ASCII characters and a space, so the chosen path must come back byte for
    // byte as created. The file must exist because the dialog only accepts existing files.
    const std::string chosen = folder.File("报告 1.doc");
    std::ofstream(chosen) << "x";

    QStringList filtersShown;
    QFileDialog::FileMode mode{};
    WhenDialogShown([&](QFileDialog* dialog) {
        filtersShown = dialog->nameFilters();
        mode = dialog->fileMode();
        dialog->selectFile(QString::fromStdString(chosen));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, which checks the file
        if (dialog->isVisible())
            dialog->reject(); // not accepted: fail rather than wait forever
    });
    HvQtOpenFileDialog dialog;
    // Each page filter becomes one entry, written as "name (patterns)". So {"Word", {"*.doc"}}
    // shows as "Word (*.doc)".
    EXPECT_EQ(dialog.ChooseOpenFile({{"Word", {"*.doc"}}, {"All", {"*"}}}), chosen);
    EXPECT_EQ(filtersShown, (QStringList{QStringLiteral("Word (*.doc)"), QStringLiteral("All (*)")}));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
}

TEST(QtOpenFileDialog, CancelGivesNothing)
{
    EnsureApplication();
    WhenDialogShown([](QFileDialog* dialog) { dialog->reject(); });
    HvQtOpenFileDialog dialog;
    // Rejecting the dialog yields nullopt, not an empty path. An empty filter list is accepted.
    EXPECT_EQ(dialog.ChooseOpenFile({}), std::nullopt);
}

} // namespace
