/*
 * Blocks every request to the leaving-call address and runs the call its beacons carry, but only
 * when every check passes: a parsable beacon, a known token, the granted document, a remaining
 * call budget and a complete set of parts. IssueLeaveToken hands out the tokens. On first use it
 * installs this object on the profile, and it watches each page so that page's tokens are dropped
 * kGraceMs after the page is destroyed.
 */
#include "bridge/hv_leaving_call_interceptor.h"

#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_leaving_call.h"

#include <QThread>
#include <QTimer>
#include <QWebEngineUrlRequestInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>

HvLeavingCallInterceptor::HvLeavingCallInterceptor(QWebEngineProfile* profile, HvCefClientV8Handler& dispatcher,
                                                   IHvCallingPages& pages)
    : m_profile(profile),
      m_dispatcher(dispatcher),
      m_pages(pages)
{
}

HvLeavingCallInterceptor::~HvLeavingCallInterceptor()
{
    // Only an interceptor this object installed is removed; a profile that is already gone nulls
    // the QPointer, so nothing is called on it.
    if (m_profile && m_installed)
        m_profile->setUrlRequestInterceptor(nullptr);
}

void HvLeavingCallInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!IsHvLeavingCallUrl(info.requestUrl()))
        return;
    // Blocked before any check, so a malformed or refused beacon still never reaches the network.
    info.block(true);
    std::optional<HvLeavingBeacon> beacon = ParseHvLeavingBeacon(info.requestUrl());
    if (!beacon)
        return;
    const std::optional<HvLeaveGrant> grant = m_tokens.Find(beacon->token);
    if (!grant)
        return;
    const auto watched = m_watched.find(grant->browserId);
    // The page may be gone or never watched; its URL is then passed as empty.
    QWebEnginePage* page = watched != m_watched.end() ? watched->second.data() : nullptr;
    if (!IsFromGrantedDocument(*grant, info.initiator(), info.firstPartyUrl(), page ? page->url() : QUrl()))
        return;
    // A call's budget is taken once, on the first of its beacons to arrive.
    const bool firstBeacon = beacon->count == 1 || !m_parts.Holds(*beacon);
    if (firstBeacon && !m_tokens.TakeCall(beacon->token))
        return;
    const std::optional<QByteArray> text =
        beacon->count == 1 ? std::optional<QByteArray>(std::move(beacon->text)) : m_parts.Add(std::move(*beacon));
    if (!text)
        return;
    const std::optional<HvBridgeCall> call = ParseHvLeavingCallText(*text);
    if (!call)
        return;
    // Uses the main frame URL recorded at issue time, not the page's current one.
    HvLeavingCallingPage callingPage(m_pages.ForPage(page), grant->mainFrameUrl);
    m_dispatcher.ExecuteWhileLeaving(*call, callingPage);
}

std::string HvLeavingCallInterceptor::IssueLeaveToken(QWebEnginePage* page, const QUrl& frameOrigin,
                                                      const IHvCallingPage& callingPage)
{
    if (m_profile && !m_installed) {
        m_profile->setUrlRequestInterceptor(this);
        m_installed = true;
    }
    const int browserId = callingPage.BrowserId();
    // emplace fails for an id already watched, so each page gets a single destroyed connection.
    if (page && m_watched.emplace(browserId, page).second) {
        connect(page, &QObject::destroyed, this, [this, browserId] {
            // The timer is parented to this object, so it never fires after the interceptor is
            // gone.
            QTimer::singleShot(kGraceMs, this, [this, browserId] {
                m_tokens.DropPage(browserId);
                m_watched.erase(browserId);
            });
        });
    }
    return m_tokens.Issue(browserId, frameOrigin.toString(QUrl::FullyEncoded).toStdString(),
                          callingPage.MainFrameUrl());
}
