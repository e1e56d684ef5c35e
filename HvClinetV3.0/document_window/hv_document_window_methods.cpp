/*
 * Carries out the page's window.external methods against the window host, the platform, the cookie
 * mirror and the ProgID registry held in the context. Text results use an empty string for
 * failure. getTempFileName makes names in the cache folder, downloadRemoteWord downloads into such
 * a name, and uploadFile sends only files that IsPageTempFile accepts for that folder. Length caps
 * from the header reject paths and titles that are too long, or clear URLs that are too long.
 */
#include "document_window/hv_document_window_methods.h"

#include <filesystem>

#include "platform/automation/dispatch_factory.h"
#include "bridge/hv_combine_url.h"
#include "common/hv_encoding.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "document_window/hv_document_image_fetch.h"
#include "document_window/hv_document_window_platform.h"
#include "office/hv_office_common.h"
#include "office/hv_word_automation.h"
#include "platform/automation/progid_registry.h"
#include "platform/message_box.h"
#include "platform/temp_file_name.h"

namespace fs = std::filesystem;

namespace {

constexpr char kApplicationCode[] = "VIRERO-PKM";
constexpr int kFirstCardPort = 1001;
constexpr int kLastCardPort = 1009;

} // namespace

HvWebBrowerGuiMethods::HvWebBrowerGuiMethods(HvDocumentWindowContext context, ComPtr<IDispatch> control)
    : m_context(std::move(context)),
      m_control(std::move(control))
{
}

ComPtr<IDispatch> HvWebBrowerGuiMethods::createOfficeControl(int x, int y, int width, int height)
{
    m_context.host.ShowControlAt(x, y, width, height);
    // Every call hands back the same control; only its position and size change.
    return m_control;
}

bool HvWebBrowerGuiMethods::uploadFile(const std::string& relativeUrl, const std::string& file,
                                       const std::string& callback, const std::string& extra,
                                       std::optional<HvPageCall>& call)
{
    call.reset();
    // A page may send only what the client made for pages, never the profile beside it.
    if (!IsPageTempFile(m_context.cacheFolder, file))
        return true;
    std::string url = CombineUrl(relativeUrl, m_context.host.DocumentUrl());
    if (url.size() > kMaxCombinedUrlLength)
        url.clear();
    std::string cookie = m_context.cookies.GetCookieString(url);
    if (cookie.empty())
        cookie = m_context.cookies.GetCookieValue(url, "JSESSIONID");
    const HvUploadOutcome outcome = m_context.platform.Upload(url, file, cookie);
    if (outcome.result == 1 && !outcome.reply.empty() && !callback.empty())
        call = HvPageCall{callback, {extra, outcome.reply}};
    return true;
}

std::string HvWebBrowerGuiMethods::getTempFileName(const std::string& extension)
{
    const std::string temp = CreateTempFileName(m_context.cacheFolder, "PKM");
    if (temp.empty())
        return std::string();
    // Swaps the temporary name's extension for the caller's, which brings its own dot. For
    // example, "C:\cache\PKM1A.tmp" with ".doc" becomes "C:\cache\PKM1A.doc". Without a dot, the
    // whole name is kept and the extension is appended.
    const std::string name = temp.substr(0, temp.rfind('.')) + extension;
    return name.size() > kMaxTempPathLength ? std::string() : name;
}

std::string HvWebBrowerGuiMethods::getClientApplicationCode()
{
    return kApplicationCode;
}

void HvWebBrowerGuiMethods::sleep(int milliseconds)
{
    // A negative time would be an endless wait.
    m_context.platform.Pause(milliseconds < 0 ? 0 : milliseconds);
}

ComPtr<IDispatch> HvWebBrowerGuiMethods::createWordApplication()
{
    ComPtr<IDispatch> word;
    // On failure `word` stays empty, and the page gets that empty pointer.
    CreateDispatchFromProgId(m_context.progIds, Word::kProgId, word);
    return word;
}

void HvWebBrowerGuiMethods::showWordApplication(const std::string& documentName)
{
    // For example, "report.doc" looks for the window titled "report.doc - Microsoft Word". Whether
    // such a window was found is not reported.
    const std::string title = documentName + " - Microsoft Word";
    if (title.size() <= kMaxWindowTitleLength)
        m_context.platform.RaiseWindow(Word::kMainWindowClass, title);
}

std::string HvWebBrowerGuiMethods::readIdrCardBase()
{
    std::string answer;
    // Asks each port from 1001 to 1009 in turn, stopping at the first answer that contains
    // "Agency". Without one, the last port's answer is returned, which may be empty.
    for (int port = kFirstCardPort; port <= kLastCardPort; ++port) {
        const std::string request =
            R"({"REQ_CODE":"READ_IDR_BASEMESSAGE","parameters":{"port":)" + std::to_string(port) + "}}";
        // A service with no answer counts as an empty one. Answers come in the program's code page
        // and are converted to UTF-8.
        answer = AnsiToUtf8(m_context.platform.HandleNativeServiceRequest(request).value_or(std::string()));
        if (answer.find("Agency") != std::string::npos)
            break;
    }
    return answer;
}

bool HvWebBrowerGuiMethods::insertImageToDocument(const std::string& imageUrl)
{
    return CopyImageUrlToClipboard(imageUrl, m_context.platform, m_context.boxes, m_context.boxCaption,
                                   m_context.host.BoxOwner());
}

std::string HvWebBrowerGuiMethods::downloadRemoteWord(const std::string& url)
{
    const std::string path = getTempFileName(".doc");
    if (path.empty())
        return std::string();
    m_context.platform.Download(url, path);
    std::error_code error;
    // The path is returned only when the dialog left a file there, and a filesystem error counts
    // as no file.
    return fs::exists(path, error) ? path : std::string();
}
