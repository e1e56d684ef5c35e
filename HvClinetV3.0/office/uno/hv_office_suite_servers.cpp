/*
 * Creates the suite process for a program, with its profile folder under `cacheFolder` and a
 * freshly drawn pipe name, and registers the Word and File servers over it; the caller keeps the
 * returned process.
 */
#include "office/uno/hv_office_suite_servers.h"

#include "office/uno/hv_uno_file_server.h"
#include "office/uno/hv_uno_word_server.h"

std::unique_ptr<HvOfficeProcess> HvRegisterOfficeSuite(ProgIdRegistry& registry, DesktopWindowBoard& windows,
                                                       const std::string& cacheFolder, std::string suiteProgram,
                                                       bool headless)
{
    // An empty program means no suite: null comes back and nothing is registered.
    if (suiteProgram.empty())
        return nullptr;
    // Started on the first Office call, ended with the process object.
    auto office = std::make_unique<HvOfficeProcess>(HvOfficeStartOptions{
        .program = std::move(suiteProgram),
        .profileFolder = cacheFolder + "/office-profile",
        .pipeName = HvOfficePipeName(),
        .headless = headless,
    });
    HvUnoWordServer::Register(registry, *office, windows);
    HvUnoFileServer::Register(registry, *office, windows);
    return office;
}
