#pragma once
// Answers web sub-resources from the UI package. The interceptor sends every http(s) sub-resource
// whose URL's MD5 names a package entry to the internal scheme (hv_ui_package_urls.h), so the
// server never sees it; the scheme handler serves the entry from memory and sends anything the
// package does not hold (a relative reference inside a served file, say) back to the web.
// Documents are never redirected: a frame served from another scheme would change its origin.
//
// Both live on the GUI thread and read the package of the browser client that owns them.

#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

class HvUiPackage;

class HvUiPackageInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    HvUiPackageInterceptor(const HvUiPackage& package, QObject* parent = nullptr);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    const HvUiPackage& m_package;
};

class HvUiPackageSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    HvUiPackageSchemeHandler(const HvUiPackage& package, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const HvUiPackage& m_package;
};
