/*
 * Builds the save dialog's settings from the path the browser proposes, taking the suffix from the
 * last path component.
 */
#include "browser/hv_save_dialog_settings.h"

std::string PathExtension(const std::string& path)
{
    const size_t nameStart = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot inside a directory name yields no extension: "a.b/c" gives "".
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart))
        return {};
    return path.substr(dot + 1);
}

HvSaveDialogSettings SaveDialogSettingsFor(const std::string& proposedPath)
{
    return {proposedPath, PathExtension(proposedPath), "dddd", "All Files(*.*)", "*"};
}
