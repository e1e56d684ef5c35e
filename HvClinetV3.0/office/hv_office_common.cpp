/*
 * Shared helpers for the Office objects. A temporary document name is derived from a fresh ".tmp"
 * name, and a second helper checks whether a path is one of those names. Automation errors are
 * formatted as text, and uploads choose which cookie to send.
 */
#include "office/hv_office_common.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/automation/dispatch_driver.h"
#include "platform/message_box.h"
#include "platform/temp_file_name.h"

std::string MakeTempDocumentPath(const std::string& cacheFolder, const std::string& prefix,
                                 const std::string& extension)
{
    std::string path = CreateTempFileName(cacheFolder, prefix);
    if (path.empty())
        return {};
    // Strips the ".tmp" extension before the new one is added: "cache/PKM1A.tmp" with ".docx"
    // becomes "cache/PKM1A.docx".
    path.erase(path.rfind('.'));
    return path + extension;
}

bool IsPageTempFile(const std::string& cacheFolder, const std::string& file)
{
    // The prefixes the document window and the Office objects give their temporary names.
    static constexpr std::array<std::string_view, 3> kPrefixes{"PKM", "pkm", "tmp"};
    namespace fs = std::filesystem;
    if (cacheFolder.empty() || file.empty())
        return false;
    std::error_code error;
    // Both sides are canonicalised, so relative paths and ".." segments compare alike; any error
    // rejects the file.
    const fs::path folder = fs::weakly_canonical(cacheFolder, error);
    if (error)
        return false;
    const fs::path path = fs::weakly_canonical(file, error);
    // The parent must equal the folder exactly, so files in subfolders are rejected.
    if (error || path.parent_path() != folder)
        return false;
    const std::string name = path.filename().string();
    // The stem runs up to the first dot, so "PKM1A.docx" and "PKM1A.tmp" share the stem "PKM1A".
    const std::string stem = name.substr(0, name.find('.'));
    const auto prefixed = [&stem](std::string_view prefix) { return stem.starts_with(prefix); };
    // Requires a known prefix followed by at least one upper-case hex digit: "PKM1A" passes, while
    // "pkm1a" (lower-case a) and a bare "tmp" fail.
    if (stem.size() <= 3 || std::none_of(kPrefixes.begin(), kPrefixes.end(), prefixed) ||
        stem.find_first_not_of("0123456789ABCDEF", 3) != std::string::npos)
        return false;
    // symlink_status makes a link named like the companion not count; a status error also counts
    // as absent.
    return fs::is_regular_file(fs::symlink_status(folder / (stem + ".tmp"), error));
}

std::string AutomationErrorText(const AutomationError& error)
{
    char text[64];
    // The status code is printed as unsigned hex; a code of -2147352567 shows as "0x80020009".
    std::snprintf(text, sizeof text, "Error in Try..Catch was 0x%x", static_cast<unsigned>(error.scode()));
    return text;
}

void ShowAutomationError(const HvOfficeEnvironment& env, const AutomationError& error)
{
    env.boxes.Show(MessageBoxRequest{AutomationErrorText(error), env.frameworkCaption});
}

int UploadWithSessionCookie(const HvOfficeEnvironment& env, const std::string& url, const std::string& path)
{
    std::string cookie = env.cookies.GetCookieString(url);
    // The session cookie is tried only when the URL has no cookie text at all.
    if (cookie.empty()) {
        // Sent as a Cookie header, so it names the cookie.
        const std::string session = env.cookies.GetCookieValue(url, "JSESSIONID");
        if (!session.empty())
            cookie = "JSESSIONID=" + session;
    }
    // Returns the upload window's result unchanged, 1 when the file arrived.
    return env.transfers.UploadWithCookie(url, path, cookie);
}

std::string FileNameOf(const std::string& path)
{
    // "a/b/c.doc" gives "c.doc"; a path without "/" is returned whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
