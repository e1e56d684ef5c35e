#include "shell/hv_program_services.h"

#include <QWebEngineProfile>

#include "bridge/hv_trusted_host.h"

HvProgramServices::HvProgramServices(QWebEngineProfile& profile, IMessageBox& boxes, HvLocalStore& store,
                                     IHvOpenFileDialog& openFileDialog, IClock& clock,
                                     std::filesystem::path tempFolder)
    : m_unavailable(boxes),
      m_print(boxes),
      m_cookieFeed(*profile.cookieStore(), m_cookies),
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
    return HvBridgeServices{.word = u.word,
                            .excel = u.officeApps,
                            .ppt = u.officeApps,
                            .print = m_print,
                            .liveUpdate = u.desktop,
                            .idCard = u.desktop,
                            .ieWindow = u.desktop,
                            .digest = m_localData,
                            .storage = m_localData,
                            .nativeAjax = m_localData,
                            .localFiles = m_localData,
                            .largeUpload = m_largeUpload};
}
