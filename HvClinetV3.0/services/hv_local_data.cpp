/*
 * Fronts the bridge's local-data calls. Hashing, per-page storage and file selection pass straight
 * to their helpers. NativeAjax matches a page's arguments to a request, keeps the page's callback
 * when one was named, and sends the request through a client that shares this object's request
 * pool. The completion callback turns the client's result into a call of the page function.
 */
#include "services/hv_local_data.h"

#include <QJsonArray>

#include "bridge/hv_combine_url.h"
#include "common/hv_md5.h"
#include "services/hv_native_ajax_form.h"

HvLocalDataServices::HvLocalDataServices(HvLocalStore& store, IHvOpenFileDialog& dialog,
                                         std::shared_ptr<const HvRequestServices> requests)
    : m_storage(store),
      m_files(dialog),
      m_requests(std::move(requests))
{
}

std::optional<std::string> HvLocalDataServices::GetMd5FromString(const std::string& text)
{
    return HvMd5::Of(text);
}

std::optional<std::string> HvLocalDataServices::SetStorageValue(const std::string& mainFrameUrl, const std::string& key,
                                                                const std::string& value)
{
    return m_storage.SetStorageValue(mainFrameUrl, key, value);
}

std::optional<std::string> HvLocalDataServices::GetStorageValue(const std::string& mainFrameUrl, const std::string& key)
{
    return m_storage.GetStorageValue(mainFrameUrl, key);
}

void HvLocalDataServices::QueueStorageValue(const std::string& mainFrameUrl, const std::string& key,
                                            const std::string& value)
{
    m_storage.QueueStorageValue(mainFrameUrl, key, value);
}

std::optional<std::string> HvLocalDataServices::SelectLocalFiles(const std::string& filter)
{
    return m_files.SelectLocalFiles(filter);
}

void HvLocalDataServices::NativeAjax(const HvNativeAjaxCall& call)
{
    const std::optional<HvAjaxRequest> request = MatchNativeAjaxForm(call.arguments);
    // Arguments that match no known form are dropped without calling back to the page.
    if (!request)
        return;
    std::unique_ptr<HvCefRequestCompletionCallback> completion;
    // callbackArgument is an index into call.arguments. When KeepCallback gives nothing, the
    // request is still sent, just without a completion.
    if (request->callbackArgument) {
        if (std::unique_ptr<IHvPageCallback> function =
                call.callbacks.KeepCallback(call.arguments[*request->callbackArgument]))
            completion = std::make_unique<HvCefRequestCompletionJavascriptCallback>(std::move(function));
    }
    // Empty when the two cannot be combined: no host is trusted then, and nothing is sent.
    const std::string url = CombineUrl(request->url, call.frameUrl);
    // A new client is made for each call, with the shared request services and this object's pool.
    const std::shared_ptr<HvCefRequestClient> client =
        HvCefRequestClient::Create(m_requests, m_requestPool, std::move(completion));
    // Every method other than GET is sent as a POST carrying the body.
    if (request->method == HvAjaxRequest::Method::Get)
        client->Get(url, request->headers);
    else
        client->Post(url, request->body, request->headers);
}

void HvCefRequestCompletionJavascriptCallback::OnComplete(int errorCode, const std::string& body)
{
    // The page function gets two arguments, the error code and the body read as UTF-8; a
    // successful exchange gives 0 and the reply text.
    m_function->Call(QJsonArray{errorCode, QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()))});
}
