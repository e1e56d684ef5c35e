#pragma once
// Where the save dialog of a browser download starts: the downloads folder when there is one, else
// the home folder, joined with the name the site suggests, reduced to a plain file name. A site
// names the file, never the folder; the user may still choose any path in the dialog. Pure.

#include <string>
#include <string_view>

// The name a site suggests, made a plain file name: only what follows the last separator ('/' or
// '\'), without leading dots (a hidden or relative name) and surrounding white space; "download"
// when nothing is left.
std::string CleanSuggestedName(std::string_view suggested);

// The folder the save dialog opens in: `downloadsFolder` when it is an absolute path that exists,
// else `home`.
std::string DownloadFolder(const std::string& downloadsFolder, bool downloadsFolderExists, const std::string& home);

// `folder` joined with the cleaned suggested name.
std::string ProposedDownloadPath(const std::string& folder, std::string_view suggested);
