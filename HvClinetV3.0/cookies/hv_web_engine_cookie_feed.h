#pragma once
// Keeps an HvCookieSynchronizer equal to a Qt WebEngine profile's cookie store: follows cookieAdded
// and cookieRemoved, and asks the store to load its cookies (loadAllCookies) when it starts.
//
// Create it together with the profile, before the first page loads: cookies set from then on (by
// pages, by servers, or by setCookie before the store is up) all pass through it. Qt WebEngine 6.4
// announces no cookie that it loads from a disk profile's stored cookies, so a persistent cookie of
// an earlier run reaches the mirror only when it is set again.
//
// GUI thread (the store's signals arrive there). Owned by the code that owns the profile; the store
// and the synchroniser must outlive the feed. Destroying the feed stops the following.

#include <QMetaObject>

class HvCookieSynchronizer;
class QNetworkCookie;
class QWebEngineCookieStore;
struct HvCookie;

class HvWebEngineCookieFeed {
public:
    HvWebEngineCookieFeed(QWebEngineCookieStore& store, HvCookieSynchronizer& mirror);
    ~HvWebEngineCookieFeed();
    HvWebEngineCookieFeed(const HvWebEngineCookieFeed&) = delete;
    HvWebEngineCookieFeed& operator=(const HvWebEngineCookieFeed&) = delete;

    // The browser's cookie in the mirror's terms; name and value keep their bytes.
    static HvCookie FromNetworkCookie(const QNetworkCookie& cookie);

private:
    QMetaObject::Connection m_added;
    QMetaObject::Connection m_removed;
};
