#pragma once
// Carries out the calls that frames send as beacons while their page is being left
// (hv_leaving_call.h). It is the profile's request interceptor, the only one that sees beacons (a
// page's own interceptor does not), from the first token it issues on: before that no beacon can
// carry a token, and once it is installed every request of every page waits for the GUI thread,
// which the start page's first load should not. Once installed, every request to the leaving-call
// address is blocked, so that none reaches the network. A call goes to the dispatcher for the token's page, with the
// main frame URL recorded for the token, when its beacons hold a leave token in force and an allowed
// call, come from the document the token was issued to (the request's initiator and first party,
// since a document may hand its token to another) and the token still carries calls
// (HvLeaveTokens::kMaxCallsPerPage, counted on a call's first beacon). The parts of a call sent in
// several beacons are put back together first.
//
// It also issues the tokens (for the dispatcher) and watches each page it issued tokens for: a
// page's tokens go kGraceMs after the page is destroyed, since the engine may deliver the beacons
// of a closing page's last document after the page object has gone.
//
// GUI thread (Qt 6 calls interceptors there). Owned by the program's bridge; must go before the
// dispatcher and the calling pages it is given.

#include <map>

#include <QPointer>
#include <QWebEngineUrlRequestInterceptor>

#include "bridge/hv_leave_tokens.h"
#include "bridge/hv_leaving_call.h"

class HvCefClientV8Handler;
class IHvCallingPages;
class QWebEnginePage;
class QWebEngineProfile;

class HvLeavingCallInterceptor final : public QWebEngineUrlRequestInterceptor, public IHvLeaveTokenIssuer {
public:
    static constexpr int kGraceMs = 10000;

    // Installs itself on `profile` with the first token it issues.
    HvLeavingCallInterceptor(QWebEngineProfile* profile, HvCefClientV8Handler& dispatcher, IHvCallingPages& pages);
    ~HvLeavingCallInterceptor() override;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    std::string IssueLeaveToken(QWebEnginePage* page, const QUrl& frameOrigin,
                                const IHvCallingPage& callingPage) override;

private:
    QPointer<QWebEngineProfile> m_profile;
    bool m_installed = false;
    HvCefClientV8Handler& m_dispatcher;
    IHvCallingPages& m_pages;
    HvLeaveTokens m_tokens;
    HvLeavingCallParts m_parts;
    std::map<int, QPointer<QWebEnginePage>> m_watched; // by browser id
};
