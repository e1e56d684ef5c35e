// The entry of the office suite's library (HvOfficeSuite.so), which the program opens on its first
// Office call.
#include "office/hv_office_suite_library.h"
#include "office/uno/hv_office_suite_servers.h"

extern "C" __attribute__((visibility("default"))) IHvOfficeSuiteExit* HvOfficeSuiteRegister(ProgIdRegistry& registry,
                                                                                            DesktopWindowBoard& windows,
                                                                                            const char* cacheFolder,
                                                                                            const char* suiteProgram)
{
    static_assert(std::is_same_v<decltype(HvOfficeSuiteRegister), HvOfficeSuiteEntry>);
    return HvRegisterOfficeSuite(registry, windows, cacheFolder, suiteProgram).release();
}
