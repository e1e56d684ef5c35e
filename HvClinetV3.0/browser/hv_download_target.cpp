/*
 * Turns a site's suggested file name and the user's folders into the path the save dialog
 * preselects, using string work only and never touching the file system.
 */
#include "browser/hv_download_target.h"

namespace {

constexpr std::string_view kFallbackName = "download";
constexpr std::string_view kBlank = " \t\r\n\f\v";

} // namespace

std::string CleanSuggestedName(std::string_view suggested)
{
    std::string_view name = suggested;
    if (const size_t separator = name.find_last_of("/\\"); separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    const size_t end = name.find_last_not_of(kBlank);
    name = end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
    const size_t start = name.find_first_not_of(std::string(kBlank) + ".");
    name = start == std::string_view::npos ? std::string_view{} : name.substr(start);
    return std::string(name.empty() ? kFallbackName : name);
}

std::string DownloadFolder(const std::string& downloadsFolder, bool downloadsFolderExists, const std::string& home)
{
    const bool usable = downloadsFolderExists && !downloadsFolder.empty() && downloadsFolder.front() == '/';
    return usable ? downloadsFolder : home;
}

std::string ProposedDownloadPath(const std::string& folder, std::string_view suggested)
{
    const std::string name = CleanSuggestedName(suggested);
    // An empty folder gives "/name", and a folder that already ends in '/' gets no second
    // separator.
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + '/' + name;
}
