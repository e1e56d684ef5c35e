// A suite with windows on the test's display (Xvfb).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "office_suite.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    AddOfficeSuiteEnvironment(false);
    return RUN_ALL_TESTS();
}
