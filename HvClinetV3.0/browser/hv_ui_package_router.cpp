/*
 * Routes web sub-resources through the UI package in two steps. The interceptor redirects a
 * matching http(s) request to its internal URL. The scheme handler maps that URL back to the web
 * URL, looks up the entry again and replies from memory. Both hold a reference to the package,
 * which must outlive them.
 */
#include "browser/hv_ui_package_router.h"

#include "browser/hv_cef_resource_handler.h"
#include "browser/hv_ui_package.h"
#include "browser/hv_ui_package_urls.h"

#include <QWebEngineUrlRequestJob>

HvUiPackageInterceptor::HvUiPackageInterceptor(const HvUiPackage& package, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent),
      m_package(package)
{
}

void HvUiPackageInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const auto type = info.resourceType();
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
        type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
        return;
    const QUrl target = ToUiPackageUrl(info.requestUrl());
    // The key comes from the original web URL, which is the same URL the scheme handler recovers
    // from the internal one.
    if (target.isValid() && m_package.Find(UiPackageKey(info.requestUrl())))
        info.redirect(target);
}

HvUiPackageSchemeHandler::HvUiPackageSchemeHandler(const HvUiPackage& package, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent),
      m_package(package)
{
}

void HvUiPackageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl webUrl = FromUiPackageUrl(job->requestUrl());
    const HvUiPackageEntry* entry = webUrl.isValid() ? m_package.Find(UiPackageKey(webUrl)) : nullptr;
    if (!entry) {
        // An internal URL with no entry is sent back to its web URL. One that does not map back
        // fails as invalid.
        if (webUrl.isValid())
            job->redirect(webUrl);
        else
            job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    // The body points into the entry's bytes without copying them.
    auto* handler = new HvCefResourceHandler(UiPackageBody(*entry), entry->GetType(), job);
    job->reply(handler->MimeType(), handler);
}
