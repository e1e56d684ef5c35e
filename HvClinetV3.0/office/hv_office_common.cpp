#include "office/hv_office_common.h"

#include <cstdio>

#include "platform/automation/dispatch_driver.h"
#include "platform/message_box.h"
#include "platform/temp_file_name.h"

std::string MakeTempDocumentPath(const std::string& cacheFolder, const std::string& prefix,
                                 const std::string& extension)
{
    std::string path = CreateTempFileName(cacheFolder, prefix);
    if (path.empty())
        return {};
    path.erase(path.rfind('.'));
    return path + extension;
}

std::string AutomationErrorText(const AutomationError& error)
{
    char text[64];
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
    if (cookie.empty()) {
        // Sent as a Cookie header, so it names the cookie.
        const std::string session = env.cookies.GetCookieValue(url, "JSESSIONID");
        if (!session.empty())
            cookie = "JSESSIONID=" + session;
    }
    return env.transfers.UploadWithCookie(url, path, cookie);
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
