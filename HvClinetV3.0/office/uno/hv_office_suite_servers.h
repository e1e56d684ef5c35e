#pragma once
// The office suite behind the Office ProgIDs of a program (the client, the print agent): when the
// suite is installed, one suite process of this program (profile under its cache folder, a pipe of
// its own with a name nobody can foresee) and the "Word.Application", "Excel.Application" and
// "Powerpoint.Application" servers over it; when it is not, nothing is registered and Office
// documents fail as "not installed".
//
// Called once on the GUI thread before the registry is used; the caller owns the process (null
// without the suite) and keeps it beside the registry and the board, which outlive the servers.

#include <memory>
#include <string>

#include "office/uno/hv_office_process.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"

// `suiteProgram` is the suite's binary as HvFindOfficeProgram finds it (empty: not installed); a
// `headless` suite shows no window (a program without a display).
std::unique_ptr<HvOfficeProcess> HvRegisterOfficeSuite(ProgIdRegistry& registry, DesktopWindowBoard& windows,
                                                       const std::string& cacheFolder, std::string suiteProgram,
                                                       bool headless = false);
