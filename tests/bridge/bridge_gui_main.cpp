// Qt WebEngine tests need one application object for the whole run, created with the switches the
// client sets: no web security (frames reach each other) and a test host name mapped to loopback
// so that a frame of an untrusted origin can be served by the local stand-in. The switches go
// into QTWEBENGINE_CHROMIUM_FLAGS, which the test runner already sets and which takes precedence
// over switches on the command line.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --disable-web-security --disable-site-isolation-trials --no-proxy-server"
             " \"--host-resolver-rules=MAP evil.test 127.0.0.1\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
