#pragma once
// A native call made while its page is being left, when the engine refuses prompt(). The binding
// sends it as a beacon to an address that never leaves the client: kHvLeavingCallAddress, the
// frame's leave token (hv_leave_tokens.h) as the path and the call's JSON, percent-encoded, as the
// query. The engine drops a beacon whose URL passes its limit (2 MiB) and still reports it sent, and
// its request interceptor sees no request body: a call whose text is longer than kPartChars goes in
// up to kMaxParts beacons, each with the token, the call's id (unique for the token), the part's
// index and the number of parts as the path ("<token>/<id>/<index>/<count>") and its share of the
// text as the query; HvLeavingCallParts puts them back together. A longer call is not sent. The
// host is under ".invalid", which no name server resolves, so that a beacon goes nowhere should
// nothing intercept it. Only calls that give the page nothing back it could wait for go this way.
// Pure; any thread.

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QJsonObject>

#include "bridge/hv_calling_page.h"
#include "bridge/hv_js_value.h"

class QUrl;
struct HvLeaveGrant;

inline constexpr char kHvLeavingCallAddress[] = "https://hv-leaving-call.invalid/";

// One beacon to the leaving-call address: a whole call (count 1, no id) or one part of a call.
struct HvLeavingBeacon {
    // The engine's URL limit, less room for the address and the path.
    static constexpr int kPartChars = 2 * 1024 * 1024 - 4096;
    static constexpr int kMaxParts = 8;

    std::string token;
    std::string callId;
    int index = 0;
    int count = 1;
    QByteArray text; // percent-encoded
};

// Whether the request goes to the leaving-call address (whatever else it holds).
bool IsHvLeavingCallUrl(const QUrl& url);
// The beacon a leaving-call URL holds; std::nullopt when the URL is not one.
std::optional<HvLeavingBeacon> ParseHvLeavingBeacon(const QUrl& url);
// The call of a whole call's percent-encoded text; std::nullopt when it is not one of the calls
// allowed while leaving.
std::optional<HvBridgeCall> ParseHvLeavingCallText(const QByteArray& text);

// Whether a beacon's request comes from a document the grant stands for: its initiator is the
// frame origin the token was issued to, and its first party (the engine gives the page's visible
// URL, or the top document's site when the page has gone) is of the site of the grant's main frame
// or of `pageUrl`, what the token's page shows now (empty when the page has gone).
bool IsFromGrantedDocument(const HvLeaveGrant& grant, const QUrl& initiator, const QUrl& firstPartyUrl,
                           const QUrl& pageUrl);

// The parts of calls sent in several beacons, in any order, until each call is whole. Holds at
// most kMaxHeldChars of text: a part that would pass it, and does not make its call whole, pushes
// out the other calls begun longest ago.
class HvLeavingCallParts {
public:
    static constexpr std::size_t kMaxHeldChars =
        2 * static_cast<std::size_t>(HvLeavingBeacon::kPartChars) * HvLeavingBeacon::kMaxParts;

    // Whether parts of the beacon's call are held (its first part has come and it is not whole yet).
    bool Holds(const HvLeavingBeacon& part) const;
    // Takes a part of a call; the call's whole text when this was its last missing part.
    std::optional<QByteArray> Add(HvLeavingBeacon part);

private:
    struct Call {
        std::string key; // token and id
        std::vector<std::optional<QByteArray>> parts;
        int missing = 0;
        std::size_t chars = 0;
    };

    std::list<Call> m_calls; // the call begun longest ago first
    std::size_t m_chars = 0;
};

// What the binding needs to send calls while its page is being left: the address, the name of the
// token call, the limits above and the bound on calls (HvLeaveTokens::kMaxCallsPerPage), and the
// functions that may go this way with what each gives the page once its beacons are on their way
// (setStorageValue: "ok", as it does whatever the store reports).
QJsonObject HvLeavingCallConfig();

// The calling page of a leaving call: the token's page, whose main frame may already show the next
// document, with the main frame URL recorded for the token.
class HvLeavingCallingPage final : public IHvCallingPage {
public:
    HvLeavingCallingPage(std::unique_ptr<IHvCallingPage> page, std::string mainFrameUrl)
        : m_page(std::move(page)),
          m_mainFrameUrl(std::move(mainFrameUrl))
    {
    }

    std::string MainFrameUrl() const override { return m_mainFrameUrl; }
    int BrowserId() const override { return m_page->BrowserId(); }
    void ReloadBypassingCache() override { m_page->ReloadBypassingCache(); }
    void PostProcessMessage(const QString& name, const QVariantList& arguments) override
    {
        m_page->PostProcessMessage(name, arguments);
    }
    std::unique_ptr<IHvPageCallback> KeepCallback(const HvJsValue& function) override
    {
        return m_page->KeepCallback(function);
    }
    std::vector<std::int64_t> KeptCallbacks() const override { return m_page->KeptCallbacks(); }

private:
    std::unique_ptr<IHvCallingPage> m_page;
    std::string m_mainFrameUrl;
};
