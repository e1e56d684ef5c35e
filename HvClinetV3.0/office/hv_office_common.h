#pragma once
// What the three Office application objects share: temporary document names, the automation error
// box and the upload of a saved document with the user's session cookie.

#include <string>

#include "office/hv_office_environment.h"

class AutomationError;

// A new empty "<cache>/<prefix><HEX>.tmp" whose name is returned with ".tmp" replaced by
// `extension`; the ".tmp" file stays until the cleanup at exit. Empty when no name can be made.
std::string MakeTempDocumentPath(const std::string& cacheFolder, const std::string& prefix,
                                 const std::string& extension);

// "Error in Try..Catch was 0x" and the status code in lower-case hexadecimal.
std::string AutomationErrorText(const AutomationError& error);
// That text as a framework box.
void ShowAutomationError(const HvOfficeEnvironment& env, const AutomationError& error);

// Uploads `path` to `url` with the browser's cookie text of the URL, or, when it has none, the
// session cookie "JSESSIONID" of the URL; the result of the upload window.
int UploadWithSessionCookie(const HvOfficeEnvironment& env, const std::string& url, const std::string& path);

// The part of a path after its last "/".
std::string FileNameOf(const std::string& path);
