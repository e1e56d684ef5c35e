#pragma once
// A native call made while its page is being left, when the engine refuses prompt(). The binding
// sends it as a beacon to an address that never leaves the client: kHvLeavingCallAddress, the
// frame's leave token (hv_leave_tokens.h) as the path and the call's JSON, percent-encoded, as the
// query. The host is under ".invalid", which no name server resolves, so that the beacon goes
// nowhere should nothing intercept it. Only calls that give the page nothing back it could wait for
// go this way. Pure; any thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QJsonObject>

#include "bridge/hv_calling_page.h"
#include "bridge/hv_js_value.h"

class QUrl;

inline constexpr char kHvLeavingCallAddress[] = "https://hv-leaving-call.invalid/";

struct HvLeavingCall {
    std::string token;
    HvBridgeCall call;
};

// Whether the request goes to the leaving-call address (whatever else it holds).
bool IsHvLeavingCallUrl(const QUrl& url);
// The token and call of a leaving-call URL; std::nullopt when the URL is not one or the call is not
// one of those allowed while leaving.
std::optional<HvLeavingCall> ParseHvLeavingCall(const QUrl& url);

// What the binding needs to send calls while its page is being left: the address, the name of the
// token call, and the functions that may go this way with what each gives the page once its beacon
// is on its way (setStorageValue: "ok", as it does whatever the store reports).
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
