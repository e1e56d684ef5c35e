#pragma once
// The office suite's servers live in a library of their own beside the program, opened on the first
// Office call: the suite's UNO libraries are then loaded only by a client whose pages use Office,
// and do not slow every start of the program (each library the program loads lengthens every symbol
// lookup of the engine's and the graphics stack's own libraries).
//
// When the suite is installed, the "Word.Application", "Excel.Application" and
// "Powerpoint.Application" ProgIDs are registered at once, so that a page's Office call finds them
// as before; their first creation opens the library, which registers the suite's own servers, and
// every creation goes to those. When the suite is not installed nothing is registered and Office
// documents fail as "not installed".
//
// Lives on the GUI thread, beside the registry and the window board, which outlive it.

#include <memory>
#include <string>
#include <string_view>

#include "office/hv_office_suite_exit.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"
#include "platform/shared_library.h"

// The library's file, in the program's folder.
inline constexpr char kHvOfficeSuiteLibraryFile[] = "HvOfficeSuite.so";

// The one entry the library exports, under this name: registers the suite's servers in `registry`
// (their windows published on `windows`) for a suite process with its profile under `cacheFolder`,
// and hands over that process, which ends the suite when it is deleted.
inline constexpr char kHvOfficeSuiteEntry[] = "HvOfficeSuiteRegister";
extern "C" {
using HvOfficeSuiteEntry = IHvOfficeSuiteExit*(ProgIdRegistry& registry, DesktopWindowBoard& windows,
                                               const char* cacheFolder, const char* suiteProgram);
}

struct HvOfficeSuiteSetup {
    std::string libraryPath;  // the library's file
    std::string cacheFolder;  // the suite's private profile goes under it
    std::string suiteProgram; // the suite's binary (HvFindOfficeProgram); empty: not installed
};

class HvOfficeSuiteLibrary final : public IHvOfficeSuiteExit {
public:
    // Null when the suite is not installed (nothing registered).
    static std::unique_ptr<HvOfficeSuiteLibrary> Register(ProgIdRegistry& registry, DesktopWindowBoard& windows,
                                                          ISharedLibraryLoader& libraries, HvOfficeSuiteSetup setup);
    ~HvOfficeSuiteLibrary() override;
    HvOfficeSuiteLibrary(const HvOfficeSuiteLibrary&) = delete;
    HvOfficeSuiteLibrary& operator=(const HvOfficeSuiteLibrary&) = delete;

    // IHvOfficeSuiteExit: nothing to end before the library was opened.
    bool EndAskingToSave() override;
    void EndAtOnce() override;

private:
    HvOfficeSuiteLibrary(DesktopWindowBoard& windows, ISharedLibraryLoader& libraries, HvOfficeSuiteSetup setup);
    ComPtr<IDispatch> Create(std::u16string_view progId);
    // Opens the library and registers its servers, once; false when it cannot be opened.
    bool Open();

    DesktopWindowBoard& m_windows;
    ISharedLibraryLoader& m_libraries;
    const HvOfficeSuiteSetup m_setup;
    std::unique_ptr<ISharedLibrary> m_library;
    ProgIdRegistry m_servers; // the library's own servers
    std::unique_ptr<IHvOfficeSuiteExit> m_suite;
    bool m_openFailed = false;
};
