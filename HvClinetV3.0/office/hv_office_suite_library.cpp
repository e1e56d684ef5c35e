/*
 * Register adds creators for the three ProgIDs, and each creator calls Create. The first call
 * opens the library once; its entry fills m_servers and hands back the suite's exit object, to
 * which the exit calls are forwarded.
 */
#include "office/hv_office_suite_library.h"

#include <cstdio>

#include "office/hv_office_automation.h"
#include "office/hv_word_automation.h"

std::unique_ptr<HvOfficeSuiteLibrary> HvOfficeSuiteLibrary::Register(ProgIdRegistry& registry,
                                                                     DesktopWindowBoard& windows,
                                                                     ISharedLibraryLoader& libraries,
                                                                     HvOfficeSuiteSetup setup)
{
    // No suite program: nothing is registered and the caller gets null.
    if (setup.suiteProgram.empty())
        return nullptr;
    std::unique_ptr<HvOfficeSuiteLibrary> suite(new HvOfficeSuiteLibrary(windows, libraries, std::move(setup)));
    // Each creator holds a plain pointer to the suite, so it may run only while the suite lives.
    for (const char16_t* progId : {Word::kProgId, Excel::kProgId, PowerPoint::kProgId})
        registry.Register(progId, [self = suite.get(), progId] { return self->Create(progId); });
    return suite;
}

HvOfficeSuiteLibrary::HvOfficeSuiteLibrary(DesktopWindowBoard& windows, ISharedLibraryLoader& libraries,
                                           HvOfficeSuiteSetup setup)
    : m_windows(windows),
      m_libraries(libraries),
      m_setup(std::move(setup))
{
}

// The suite goes before its library (which is never unloaded: the suite's objects may outlive it).
HvOfficeSuiteLibrary::~HvOfficeSuiteLibrary() = default;

ComPtr<IDispatch> HvOfficeSuiteLibrary::Create(std::u16string_view progId)
{
    ComPtr<IDispatch> server;
    // When the library cannot be opened, the returned pointer stays empty.
    if (Open())
        m_servers.Create(progId, server);
    return server;
}

bool HvOfficeSuiteLibrary::Open()
{
    // A failure is remembered, so the library is tried once and later calls just report it.
    if (m_library || m_openFailed)
        return m_library != nullptr;
    std::unique_ptr<ISharedLibrary> library = m_libraries.Open(m_setup.libraryPath, LibraryUnload::Never);
    auto* entry = library ? reinterpret_cast<HvOfficeSuiteEntry*>(library->Symbol(kHvOfficeSuiteEntry)) : nullptr;
    if (!entry) {
        m_openFailed = true;
        std::fprintf(stderr, "The office suite's library %s cannot be loaded: Office documents cannot be opened\n",
                     m_setup.libraryPath.c_str());
        return false;
    }
    // The entry registers into m_servers, and its exit object is owned by m_suite from here.
    m_suite.reset(entry(m_servers, m_windows, m_setup.cacheFolder.c_str(), m_setup.suiteProgram.c_str()));
    m_library = std::move(library);
    return true;
}

bool HvOfficeSuiteLibrary::EndAskingToSave()
{
    // Never opened means nothing to end, so the exit goes on as if the user agreed.
    return !m_suite || m_suite->EndAskingToSave();
}

void HvOfficeSuiteLibrary::EndAtOnce()
{
    if (m_suite)
        m_suite->EndAtOnce();
}
