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

// Whether `file` is one the client made for pages in `cacheFolder`: a temporary name handed out by
// the document window or an Office object ("PKM", "pkm" or "tmp", hexadecimal digits, any
// extension) or its ".tmp" companion, directly in the folder, with that companion still there. The
// browser profile and anything else in or beside the folder are not.
bool IsPageTempFile(const std::string& cacheFolder, const std::string& file);

// "Error in Try..Catch was 0x" and the status code in lower-case hexadecimal.
std::string AutomationErrorText(const AutomationError& error);
// That text as a framework box.
void ShowAutomationError(const HvOfficeEnvironment& env, const AutomationError& error);

// Uploads `path` to `url` with the browser's cookie text of the URL, or, when it has none, the
// session cookie "JSESSIONID" of the URL; the result of the upload window.
int UploadWithSessionCookie(const HvOfficeEnvironment& env, const std::string& url, const std::string& path);

// Marks a page operation as running for its scope, unless one already runs (a page call that
// arrives while an operation's modal windows run its nested event loop): then Entered is false.
class HvOperationScope {
public:
    explicit HvOperationScope(bool& running) : m_running(running), m_entered(!running) { m_running = true; }
    ~HvOperationScope()
    {
        if (m_entered)
            m_running = false;
    }
    HvOperationScope(const HvOperationScope&) = delete;
    HvOperationScope& operator=(const HvOperationScope&) = delete;
    bool Entered() const { return m_entered; }

private:
    bool& m_running;
    bool m_entered;
};

// The part of a path after its last "/".
std::string FileNameOf(const std::string& path);
