// The main function of the browser tests under Xvfb, with a window icon for the browsers to take.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "standin/standin_server.h"
#include "support/browser_test_program.h"
#include "support/gui_support.h"

int main(int argc, char** argv)
{
    BrowserTestProgram program(argc, argv);
    QPixmap icon(32, 32);
    icon.fill(Qt::darkCyan);
    QApplication::setWindowIcon(QIcon(icon));

    StandinServer standin;
    if (!standin.Start(0))
        return 2;
    SetTestEnvironment(&program.App(), &standin);
    return RUN_ALL_TESTS();
}
