/*
 * Connects two store signals to the mirror: each added cookie is converted and set, and each
 * removed one is converted and removed by identity. The connections are made before
 * loadAllCookies, so the cookies it announces already reach the mirror.
 */
#include "cookies/hv_web_engine_cookie_feed.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>

#include "cookies/hv_cookie_synchronizer.h"

HvWebEngineCookieFeed::HvWebEngineCookieFeed(QWebEngineCookieStore& store, HvCookieSynchronizer& mirror)
{
    m_added = QObject::connect(&store, &QWebEngineCookieStore::cookieAdded, [&mirror](const QNetworkCookie& cookie) {
        mirror.SetCookie(FromNetworkCookie(cookie));
    });
    m_removed =
        QObject::connect(&store, &QWebEngineCookieStore::cookieRemoved,
                         [&mirror](const QNetworkCookie& cookie) { mirror.RemoveCookie(FromNetworkCookie(cookie)); });
    // Announces every stored cookie through cookieAdded.
    store.loadAllCookies();
}

HvWebEngineCookieFeed::~HvWebEngineCookieFeed()
{
    // Disconnecting stops the lambdas, which hold a reference to the mirror, from running after
    // the feed is gone.
    QObject::disconnect(m_added);
    QObject::disconnect(m_removed);
}

HvCookie HvWebEngineCookieFeed::FromNetworkCookie(const QNetworkCookie& cookie)
{
    HvCookie result;
    result.name = cookie.name().toStdString();
    result.value = cookie.value().toStdString();
    result.domain = cookie.domain().toLower().toStdString();
    result.path = cookie.path().toStdString();
    result.secure = cookie.isSecure();
    result.httpOnly = cookie.isHttpOnly();
    // Session cookies get no expiry, so matching does not expire them.
    if (!cookie.isSessionCookie())
        result.expiresMs = cookie.expirationDate().toMSecsSinceEpoch();
    return result;
}
