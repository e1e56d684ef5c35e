/*
 * Receives prompt() messages and recognises the bridge's calls by their marker prefix. Each is
 * parsed and checked against the trusted origins and the function table before anything runs.
 * HandlePrompt gets the calling page, then either issues a leave token or runs Execute; the answer
 * combines the result with the callbacks kept during the call. Execute and ExecuteWhileLeaving
 * share the name look-up and count check, and both reach Run only through Guarded, which turns
 * exceptions into an undefined answer. Run maps each function to a service or window command,
 * reading arguments by position.
 */
#include "bridge/hv_cef_client_v8_handler.h"

#include "bridge/hv_combine_url.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace {

// Reads argument index as text. Every caller stays within the count that Accepts approved; for
// example, Exactly 2 allows indices 0 and 1.
const std::string& Text(const HvBridgeCall& call, int index)
{
    return call.At(index).StringValue();
}

} // namespace

HvCefClientV8Handler::HvCefClientV8Handler(const HvBridgeServices& services, const HvBridgePlatform& platform,
                                           IHvCallingPages& pages, HvTrustedOrigins origins,
                                           IHvLeaveTokenIssuer* leaveTokens)
    : m_services(services),
      m_pages(pages),
      m_origins(std::move(origins)),
      m_leaveTokens(leaveTokens),
      m_window(platform.boxes, platform.processes, platform.mainWindow, platform.programPath, platform.commandLine)
{
}

std::optional<QString> HvCefClientV8Handler::HandlePrompt(QWebEnginePage* page, const QUrl& securityOrigin,
                                                          const QString& message, const QString& defaultValue)
{
    // Enforces the GUI thread when an application object exists; without one the check is skipped.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    const QLatin1String marker(kHvBridgePromptMarker);
    // Returning nullopt tells the caller this prompt is not a bridge call.
    if (!message.startsWith(marker))
        return std::nullopt;
    // The whole call in the value, or its description after the marker and its texts in the value.
    const std::optional<HvBridgeCall> call =
        message.size() == marker.size() ? ParseHvBridgeCall(defaultValue)
                                        : ParseHvBridgeCall(QStringView(message).mid(marker.size()), defaultValue);
    // The origin comes from the engine, not from the call's text, which the page could forge.
    if (!call || !IsTrusted(securityOrigin))
        return MakeHvBridgeAnswer(std::nullopt, {});
    // Made only after parsing and the origin check pass, so a refused call never creates a calling
    // page.
    const std::unique_ptr<IHvCallingPage> callingPage = m_pages.ForPage(page);
    // The leave-token request goes to the issuer instead of the function table, and its answer
    // carries no kept callbacks.
    if (call->name == kHvLeaveTokenCall) {
        if (!m_leaveTokens)
            return MakeHvBridgeAnswer(std::nullopt, {});
        return MakeHvBridgeAnswer(m_leaveTokens->IssueLeaveToken(page, securityOrigin, *callingPage), {});
    }
    const std::optional<std::string> result = Execute(*call, *callingPage);
    // KeptCallbacks is read after Execute has run, so it lists the callbacks the function kept
    // during this call.
    return MakeHvBridgeAnswer(result, callingPage->KeptCallbacks());
}

bool HvCefClientV8Handler::IsTrusted(const QUrl& securityOrigin)
{
    // A page calls in runs from one origin: the last trusted one is known without reading it again.
    if (!securityOrigin.isEmpty() && securityOrigin == m_lastTrustedOrigin)
        return true;
    if (!m_origins.IsTrusted(securityOrigin))
        return false;
    // Only a trusted origin is remembered, so a refused origin is checked in full every time, and
    // an empty origin never takes the shortcut.
    m_lastTrustedOrigin = securityOrigin;
    return true;
}

std::optional<std::string> HvCefClientV8Handler::Execute(const HvBridgeCall& call, IHvCallingPage& page)
{
    const std::optional<HvBridgeFunctionInfo> info = FindHvBridgeFunction(call.name);
    if (!info || !info->Accepts(call.Count()))
        return std::nullopt;
    return Guarded(info->function, call, page);
}

// Uses the same look-up and count check as Execute, but any result is dropped because no page
// waits for it.
void HvCefClientV8Handler::ExecuteWhileLeaving(const HvBridgeCall& call, IHvCallingPage& page)
{
    const std::optional<HvBridgeFunctionInfo> info = FindHvBridgeFunction(call.name);
    if (!info || !info->Accepts(call.Count()))
        return;
    // setStorageValue is queued under the main frame's URL instead of being written; every other
    // function runs through Guarded as usual.
    if (info->function == HvBridgeFunction::setStorageValue)
        m_services.storage.QueueStorageValue(page.MainFrameUrl(), Text(call, 0), Text(call, 1));
    else
        Guarded(info->function, call, page);
}

std::optional<std::string> HvCefClientV8Handler::Guarded(HvBridgeFunction function, const HvBridgeCall& call,
                                                         IHvCallingPage& page)
{
    // A fault below (a parser, a library, a worker) fails this call alone: an exception must not
    // cross the engine's callback and end the process.
    try {
        return Run(function, call, page);
    } catch (const std::exception& error) {
        // The call's name is logged, then control falls through so the page gets undefined.
        qWarning("native call %s failed: %s", call.name.c_str(), error.what());
    } catch (...) {
        qWarning("native call %s failed", call.name.c_str());
    }
    return std::nullopt;
}

std::optional<std::string> HvCefClientV8Handler::Run(HvBridgeFunction function, const HvBridgeCall& call,
                                                     IHvCallingPage& page)
{
    using F = HvBridgeFunction;
    IHvWordService& word = m_services.word;
    // Functions that give the page a value return it directly. The rest break and answer undefined
    // at the end.
    switch (function) {
    case F::viewRemoteWord: word.ViewRemoteWord(Text(call, 0)); break;
    case F::editRemoteWord: word.EditRemoteWord(Text(call, 0), Text(call, 1)); break;
    case F::printRemoteWord: PrintRemoteWord(call); break;
    case F::printWordActiveDocument: word.PrintWordActiveDocument(); break;
    case F::quitWordApp: word.QuitWordApp(); break;
    case F::setBookmarkText: word.SetBookmarkText(Text(call, 0), Text(call, 1)); break;
    case F::setBookmarkImage: word.SetBookmarkImage(Text(call, 0), Text(call, 1)); break;
    case F::appendTextToEnd: word.AppendTextToEnd(Text(call, 0)); break;
    case F::appendHtmlToEnd: word.AppendHtmlToEnd(Text(call, 0)); break;
    case F::viewRemoteExcel: m_services.excel.ViewRemoteExcel(Text(call, 0)); break;
    case F::editRemoteExcel: m_services.excel.EditRemoteExcel(Text(call, 0), Text(call, 1)); break;
    case F::viewRemotePpt: m_services.ppt.ViewRemotePpt(Text(call, 0)); break;
    case F::editRemotePpt: m_services.ppt.EditRemotePpt(Text(call, 0), Text(call, 1)); break;
    case F::printTemplate:
    case F::printEms: PrintLayout(function, call); break;
    case F::print: m_window.Print(); break;
    case F::uploadLargeFile:
        return m_services.largeUpload.UploadLargeFile(Text(call, 0), Text(call, 1), Text(call, 2), call.frameUrl);
    case F::liveUpdate: m_services.liveUpdate.RunLiveUpdate(Text(call, 0), Text(call, 1)); break;
    case F::callNativeService: return m_services.idCard.HandleNativeServiceRequestUtf8(Text(call, 0));
    case F::nativeAjax: m_services.nativeAjax.NativeAjax(HvNativeAjaxCall{call.arguments, call.frameUrl, page}); break;
    case F::setStorageValue:
        // Storage is keyed by the main frame's URL even when an iframe makes the call.
        return m_services.storage.SetStorageValue(page.MainFrameUrl(), Text(call, 0), Text(call, 1));
    case F::getStorageValue: return m_services.storage.GetStorageValue(page.MainFrameUrl(), Text(call, 0));
    case F::getMd5FromString: return m_services.digest.GetMd5FromString(Text(call, 0));
    case F::selectLocalFiles: return m_services.localFiles.SelectLocalFiles(Text(call, 0));
    case F::captureFaceFromCamera: return m_services.faceCapture.CaptureFaceFromCamera();
    case F::openUrlWithIE:
        m_services.ieWindow.OpenIeWindow(Text(call, 0), CombineUrl(Text(call, 1), call.frameUrl));
        break;
    case F::openBrowserInstance: m_window.OpenBrowserInstance(Text(call, 0), call.frameUrl); break;
    case F::reloadPage: m_window.ReloadPage(page); break;
    case F::reloadIframe: m_window.ReloadIframe(page, Text(call, 0)); break;
    case F::showWindowFullScreen: m_window.ShowWindowFullScreen(page); break;
    case F::showWindowMin: m_window.ShowWindowMin(); break;
    case F::showWindowMax: m_window.ShowWindowMax(); break;
    case F::getCommandLineArguments: return m_window.GetCommandLineArguments();
    case F::exitApplication: m_window.ExitApplication(); break;
    case F::clearAllCache: m_window.ClearAllCache(); break;
    }
    // Reached by every case that breaks, so those calls answer undefined.
    return std::nullopt;
}

void HvCefClientV8Handler::PrintRemoteWord(const HvBridgeCall& call)
{
    // Flags not given stay true; with five or more arguments none is read.
    bool flags[3] = {true, true, true};
    const int count = call.Count();
    // With 3 arguments, arguments 1 and 2 set the first two flags and the third flag stays true.
    if (count <= 4)
        for (int i = 1; i < count; ++i)
            flags[i - 1] = call.At(i).BoolValue();
    m_services.word.PrintRemoteWord(Text(call, 0), flags[0], flags[1], flags[2]);
}

void HvCefClientV8Handler::PrintLayout(HvBridgeFunction function, const HvBridgeCall& call)
{
    // One argument: the layout. Otherwise the layout is the third; the offsets come with exactly
    // three arguments (and four for printTemplate, whose fourth is the job title).
    const int count = call.Count();
    // printTemplate with 4 arguments takes its offsets from 0 and 1, its layout from 2 and its
    // title from 3. printEms with 4 arguments reads only the layout, from index 2, and keeps the
    // request's default offsets.
    const int offsetsUpTo = function == HvBridgeFunction::printTemplate ? 4 : 3;
    HvLayoutPrintRequest request;
    request.layout = Text(call, count == 1 ? 0 : 2);
    if (count >= 3 && count <= offsetsUpTo) {
        request.offsetX = call.At(0).IntValue();
        request.offsetY = call.At(1).IntValue();
    }
    // Only printTemplate with exactly four arguments carries a title; otherwise the request's
    // default title is left as it is.
    if (function == HvBridgeFunction::printTemplate && count == 4)
        request.title = Text(call, 3);
    m_services.print.PrintLayout(request);
}
