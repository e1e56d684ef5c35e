// The main function of the bridge tests under Xvfb. A test host name is mapped to loopback so that
// the stand-in can serve a frame of an untrusted origin.
#include <gtest/gtest.h>

#include "support/bridge_gui_harness.h"
#include "support/browser_test_program.h"

int main(int argc, char** argv)
{
    BrowserTestProgram program(argc, argv, "\"--host-resolver-rules=MAP evil.test 127.0.0.1\"");
    InstallFrameScripting(&program.Profile());
    BridgeGui::browserApp = &program.App();
    return RUN_ALL_TESTS();
}
