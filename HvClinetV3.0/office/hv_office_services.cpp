/*
 * Builds the three Office objects, each with its own environment over the same transfers, cookies,
 * debug output and clock.
 */
#include "office/hv_office_services.h"

#include <QCoreApplication>

namespace {

// The environment holds references, so everything passed here must outlive the object that
// receives it.
HvOfficeEnvironment Environment(const HvOfficePlatform& platform, IMessageBox& boxes, IHvOfficeTransfers& transfers,
                                IHvOfficeCookies& cookies, IDebugOutput& debug, IClock& clock)
{
    // Framework boxes carry the application's name.
    return HvOfficeEnvironment{platform.servers,
                               boxes,
                               platform.windows,
                               transfers,
                               cookies,
                               debug,
                               clock,
                               platform.cacheFolder,
                               QCoreApplication::applicationName().toStdString()};
}

} // namespace

// m_transfers, m_cookies and m_debug are declared before word, excel and ppt, so they are built
// before, and destroyed after, the objects that hold references to them.
HvOfficeServices::HvOfficeServices(const HvOfficePlatform& platform, IMessageBox& boxes,
                                   const HvCookieSynchronizer& cookies, IClock& clock)
    : m_transfers(boxes, cookies, clock),
      m_cookies(cookies),
      word(Environment(platform, boxes, m_transfers, m_cookies, m_debug, clock)),
      excel(Environment(platform, boxes, m_transfers, m_cookies, m_debug, clock)),
      ppt(Environment(platform, boxes, m_transfers, m_cookies, m_debug, clock))
{
}
