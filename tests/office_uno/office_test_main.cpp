// The test program's event loop (queued office calls are delivered through it) and its office suite.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "office_suite.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    AddOfficeSuiteEnvironment();
    return RUN_ALL_TESTS();
}
