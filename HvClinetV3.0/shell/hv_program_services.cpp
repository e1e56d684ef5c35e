#include "shell/hv_program_services.h"

#include <QWebEngineProfile>

#include "bridge/hv_trusted_host.h"

HvProgramServices::HvProgramServices(QWebEngineProfile& profile, IMessageBox& boxes, HvLocalStore& store,
                                     IHvOpenFileDialog& openFileDialog, IClock& clock,
                                     std::filesystem::path tempFolder, const HvOfficePlatform& office)
    : m_unavailable(boxes),
      m_cookieFeed(*profile.cookieStore(), m_cookies),
      m_office(office, boxes, m_cookies, clock),
      m_localData(store, openFileDialog,
                  std::make_shared<HvRequestServices>(HvRequestServices{
                      [](std::string_view url) { return IsTrustedHost(url); },
                      [this](const std::string& url) { return m_cookies.GetCookieString(url); }})),
      m_largeFileUpload(boxes, clock, m_cookies, std::move(tempFolder)),
      m_largeUpload(m_localData.LocalFiles(), openFileDialog, m_largeFileUpload)
{
}

HvBridgeServices HvProgramServices::Services()
{
    HvUnavailableServices& u = m_unavailable;
    return HvBridgeServices{.word = m_office.word,
                            .excel = m_office.excel,
                            .ppt = m_office.ppt,
                            .print = u.desktop,
                            .liveUpdate = u.desktop,
                            .idCard = u.desktop,
                            .ieWindow = u.desktop,
                            .digest = m_localData,
                            .storage = m_localData,
                            .nativeAjax = m_localData,
                            .localFiles = m_localData,
                            .largeUpload = m_largeUpload};
}
