/*
 * Builds every service the bridge can reach, wires them to one another and to the parts, and hands
 * them out through Services(). Several members take references to members built before them. The
 * request lambdas call back into members later, when pages make requests, so the object must stay
 * where it is, which its deleted copy operations keep.
 */
#include "shell/hv_program_services.h"

#include <QWebEngineProfile>

#include "bridge/hv_trusted_host.h"
#include "common/hv_build_settings.h"

// Members are built in declaration order, not in the order written here. Each member passed on
// (m_cookies, m_idCardReader, m_uploadWindow, m_largeFileUpload, m_liveUpdateWindow, m_localData)
// is declared earlier, so it is already built. Moving a declaration below one of its users would
// hand over an unbuilt object. The lambdas that capture this read m_cookies and m_idCard only when
// a request comes, so each request gets the cookies current at that moment.
HvProgramServices::HvProgramServices(QWebEngineProfile& profile, HvLocalStore& store, const HvClientParts& parts,
                                     std::function<void()> exitClient)
    : m_print(parts.boxes),
      m_idCardReader(parts.libraries, parts.idCardLibrary, parts.tempFolder),
      m_idCard(m_idCardReader, parts.boxes, exitClient),
      m_cookieFeed(*profile.cookieStore(), m_cookies),
      m_office(HvOfficePlatform{parts.officeServers, parts.desktopWindows, parts.cacheFolder}, parts.boxes, m_cookies,
               parts.clock),
      m_localData(
          store, parts.openFileDialog,
          std::make_shared<HvRequestServices>(HvRequestServices{
              [trustedHosts = parts.trustedHosts](std::string_view url) { return IsTrustedHost(url, trustedHosts); },
              [this](const std::string& url) { return m_cookies.GetCookieString(url); },
              profile.httpUserAgent().toStdString()})),
      m_uploadWindow(parts.boxes, parts.clock),
      m_largeFileUpload(parts.boxes, parts.clock, m_cookies, m_uploadWindow, parts.tempFolder),
      m_largeUpload(m_localData.LocalFiles(), parts.openFileDialog, m_largeFileUpload),
      m_liveUpdateWindow(parts.boxes, m_cookies, parts.processes,
                         HvLiveUpdateKeys{HvBuildSettings::kUpdatePassphrase, parts.caFile}),
      m_liveUpdate(HvLiveUpdateSetup{
          parts.boxes, m_liveUpdateWindow,
          [trustedHosts = parts.trustedHosts](std::string_view url) { return IsTrustedHost(url, trustedHosts); },
          exitClient, parts.tempFolder}),
      m_ieWindows(HvDocumentWindowServices{
          profile, parts.boxes, parts.clock, m_cookies, parts.officeServers, parts.desktopWindows,
          [this](const std::string& request) { return m_idCard.HandleNativeServiceRequest(request); },
          HvTrustedOrigins(parts.trustedHosts, parts.startUrl), parts.cacheFolder,
          QIcon(QStringLiteral(":/shell/HvClinetV3.0.png"))}),
      m_faceCapture(parts.boxes, parts.libraries, parts.program.folder + "VkFaceCapture.so")
{
}

// Each call makes a new aggregate of references to the same members, so two calls give two views
// of one set of services.
HvBridgeServices HvProgramServices::Services()
{
    // The one local data object fills four fields, so digests, storage, nativeAjax and local files
    // all share its state.
    return HvBridgeServices{.word = m_office.word,
                            .excel = m_office.excel,
                            .ppt = m_office.ppt,
                            .print = m_print,
                            .liveUpdate = m_liveUpdate,
                            .idCard = m_idCard,
                            .ieWindow = m_ieWindows,
                            .digest = m_localData,
                            .storage = m_localData,
                            .nativeAjax = m_localData,
                            .localFiles = m_localData,
                            .largeUpload = m_largeUpload,
                            .faceCapture = m_faceCapture};
}
