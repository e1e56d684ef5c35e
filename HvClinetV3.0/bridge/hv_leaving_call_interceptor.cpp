#include "bridge/hv_leaving_call_interceptor.h"

#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_leaving_call.h"

#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

HvLeavingCallInterceptor::HvLeavingCallInterceptor(QWebEngineProfile* profile, HvCefClientV8Handler& dispatcher,
                                                   IHvCallingPages& pages)
    : m_profile(profile),
      m_dispatcher(dispatcher),
      m_pages(pages)
{
    profile->setUrlRequestInterceptor(this);
}

HvLeavingCallInterceptor::~HvLeavingCallInterceptor()
{
    if (m_profile)
        m_profile->setUrlRequestInterceptor(nullptr);
}

void HvLeavingCallInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!IsHvLeavingCallUrl(info.requestUrl()))
        return;
    info.block(true);
    const std::optional<HvLeavingCall> leaving = ParseHvLeavingCall(info.requestUrl());
    if (!leaving)
        return;
    const std::optional<HvLeaveGrant> grant = m_tokens.Find(leaving->token);
    if (!grant)
        return;
    const auto watched = m_watched.find(grant->browserId);
    QWebEnginePage* page = watched != m_watched.end() ? watched->second.data() : nullptr;
    HvLeavingCallingPage callingPage(m_pages.ForPage(page), grant->mainFrameUrl);
    m_dispatcher.Execute(leaving->call, callingPage);
}

std::string HvLeavingCallInterceptor::IssueLeaveToken(QWebEnginePage* page, const QUrl& frameOrigin,
                                                      const IHvCallingPage& callingPage)
{
    const int browserId = callingPage.BrowserId();
    if (page && m_watched.emplace(browserId, page).second) {
        connect(page, &QObject::destroyed, this, [this, browserId] {
            QTimer::singleShot(kGraceMs, this, [this, browserId] {
                m_tokens.DropPage(browserId);
                m_watched.erase(browserId);
            });
        });
    }
    return m_tokens.Issue(browserId, frameOrigin.toString(QUrl::FullyEncoded).toStdString(),
                          callingPage.MainFrameUrl());
}
