/*
 * Sets up and tears down the browser of a GUI test program. The member order makes the engine
 * switches and gtest's argument parsing come before the browser application, the QApplication and
 * the profile in the temporary folder.
 */
#include "support/browser_test_program.h"

#include <gtest/gtest.h>

#include "bridge/hv_trusted_host.h"

BrowserTestProgram::Start::Start(int& argc, char** argv, const QByteArray& switches)
{
    testing::InitGoogleTest(&argc, argv);
    if (!switches.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + ' ' + switches);
}

BrowserTestProgram::BrowserTestProgram(int& argc, char** argv, const QByteArray& switches)
    : m_start(argc, argv, switches),
      m_browserApp(HvTrustedOrigins::Compiled().IsolatedOrigins()),
      m_application(argc, argv),
      m_profile(m_browserApp.InitializeBrowser(m_folder.filePath(QStringLiteral("HvCefCache"))))
{
}

BrowserTestProgram::~BrowserTestProgram()
{
    m_browserApp.ShutdownBrowser();
}
