#pragma once
// The cache folder next to the program and the plain file work on it. No Qt.

#include <string>

#include "platform/program_location.h"

// The program's folder followed by `name`: "HvCefCache" for the client; the print agent has one of
// its own.
std::string CacheFolderPathFor(const ProgramLocation& program, const std::string& name = "HvCefCache");

// Creates `folder` when it does not exist; failures are left to show later (the browser then runs
// without a usable cache folder).
void EnsureCacheFolder(const std::string& folder);

// Deletes `folder` with everything below it; links inside are removed, never followed. True when
// the folder is gone. Files that cannot be deleted stay.
bool DeleteFolderTree(const std::string& folder);
