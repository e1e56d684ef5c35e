#pragma once
// The document window on real Qt WebEngine pages served by the stand-in: the program's bridge in a
// main browser whose page calls openUrlWithIE, the real opening service, dialogs and card service
// (over the simulator library), with doubles for the boxes and the bridge's other services. The
// stand-in also serves pictures made here and an upload whose reply is hard to carry.

#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>

#include "support/bridge_gui_harness.h"
#include "support/scratch_folder.h"
#include "test_pictures.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "document_window/hv_ie_window_service.h"
#include "platform/automation/progid_registry.h"
#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/shared_library.h"
#include "services/hv_id_card_reader.h"
#include "services/hv_id_card_service.h"
#include "test_word.h"

// What the upload route answers: quotes, a closing script tag, line breaks and U+2028.
inline const std::string kHardUploadReply =
    "{\"success\":\"ok\",\"note\":\"say \\\"hi\\\" </script>\n'two'\r\n\xe2\x80\xa8\"}";

// Passes openUrlWithIE on to the real service, noting while it runs.
class TrackedIeWindowService final : public IHvIeWindowService {
public:
    void OpenIeWindow(const std::string& title, const std::string& url) override
    {
        ++calls;
        inside = true;
        service->OpenIeWindow(title, url);
        inside = false;
    }
    IHvIeWindowService* service = nullptr;
    int calls = 0;
    bool inside = false;
};

// The main function is the bridge tests' (evil.test is mapped to loopback there too). The main
// browser and its bridge are the client's assembly, with the tracked service for openUrlWithIE.
class DocumentWindowGui : public ::testing::Test {
protected:
    HvCefClientApp* const browserApp = BridgeGui::browserApp;

    DocumentWindowGui()
        : serverStarted(StartServer()),
          rig(*browserApp, *browserApp->Profile(), QString::fromStdString(rigFolder.File("vks.dat")), clock,
              rigFolder.Path(),
              ProgramBridgeRigSetup{.services = BridgeServices(),
                                    .client = HvCefClientOptions{"", StartUrl(), std::nullopt},
                                    .mainWindow = [this](HvCefClientView& client) -> std::unique_ptr<IHvMainWindow> {
                                        auto window = std::make_unique<HostMainWindow>(client, mainWindow);
                                        hostWindow = window.get();
                                        return window;
                                    }}),
          boxes(rig.boxes)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(serverStarted);
        ::setenv("HV_SDTAPI_SIMULATOR_SCRIPT", cardFolder.File("script.json").c_str(), 1);
        ieWindows = std::make_unique<HvIeWindowService>(HvDocumentWindowServices{
            *browserApp->Profile(), boxes, clock, cookies, progIds, desktop,
            [this](const std::string& request) { return cardService.HandleNativeServiceRequest(request); },
            HvTrustedOrigins({}, server.Origin() + "/docwin/main.html"), cache.Path().string(), QIcon()});
        trackedOpen.service = ieWindows.get();
        // The main browser leaves room for a button of the main window below it.
        hostWindow->view->setGeometry(0, 0, 800, 550);
        mainButton = new QPushButton(QStringLiteral("main"), &hostWindow->host);
        mainButton->setGeometry(0, 560, 100, 40);
        mainButton->show();
        QObject::connect(mainButton, &QPushButton::clicked, [this] { ++mainClicks; });
        page = rig.assembly.Client()->GetBrowser();
        ASSERT_TRUE(WaitUntil([&] { return page->url() == StartUrl() && !page->isLoading(); }, 30000));
    }

    void TearDown() override
    {
        ieWindows.reset();
        ::unsetenv("HV_SDTAPI_SIMULATOR_SCRIPT");
    }

    QUrl StartUrl() const { return QUrl(QString::fromStdString(server.Origin() + "/docwin/main.html")); }

    bool StartServer()
    {
        AddRoutes();
        // Idle keep-alive connections would hold the server's workers, and its stop, for seconds.
        server.Http().set_keep_alive_timeout(1);
        return server.Start();
    }

    // The recording services, with openUrlWithIE passed on to the real service.
    HvBridgeServices BridgeServices()
    {
        const HvBridgeServices r = services.Services();
        return HvBridgeServices{r.word,       r.excel,       r.ppt,        r.print,   r.liveUpdate,
                                r.idCard,     trackedOpen,   r.digest,     r.storage, r.nativeAjax,
                                r.localFiles, r.largeUpload, r.faceCapture};
    }

    void AddRoutes()
    {
        httplib::Server& http = server.Http();
        const auto picture = [&http](const char* path, std::string body) {
            http.Get(path, [body](const httplib::Request&, httplib::Response& response) {
                response.set_content(body, "application/octet-stream");
            });
        };
        picture("/docwin/picture.jpg", EncodedPicture("JPG"));
        picture("/docwin/picture.bmp", EncodedPicture("BMP"));
        picture("/docwin/picture.png", EncodedPicture("PNG"));
        // A whole JPEG that a decoder would still read, padded beyond the cap.
        picture("/docwin/big.jpg", EncodedPicture("JPG", 3 * 1024 * 1024));
        http.Post("/docwin/upload", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kHardUploadReply, "application/json");
        });
    }

    // Opens a document window from the main page with openUrlWithIE and waits until its page has
    // loaded `path` (on the stand-in unless `origin` is given) with window.external defined.
    HvWebBrowerGui* Open(const QString& title, const QString& path, const QString& origin = QString())
    {
        const size_t before = ieWindows->OpenWindows().size();
        const QString url = origin.isEmpty() ? path : origin + path;
        Eval(page, QStringLiteral("openUrlWithIE(%1, %2)").arg(JsLiteral(title), JsLiteral(url)));
        if (!WaitUntil([&] { return ieWindows->OpenWindows().size() == before + 1; }, 20000))
            return nullptr;
        HvWebBrowerGui* window = ieWindows->OpenWindows().back();
        const bool loaded = WaitUntil(
            [&] {
                return window->Page()->url().path() == QUrl(url).path() && !window->Page()->isLoading() &&
                       Eval(window->Page(), "typeof window.external.sleep === 'function'").toBool();
            },
            30000);
        return loaded ? window : nullptr;
    }

    QString In(HvWebBrowerGui* window, QAnyStringView script) { return Eval(window->Page(), script).toString(); }

    StandinServer server;
    ScratchFolder cache;
    ScratchFolder cardFolder;
    ScratchFolder rigFolder;
    RecordingServices services;
    TrackedIeWindowService trackedOpen;
    FakeMainWindow mainWindow;
    SystemClock clock;
    HvCookieSynchronizer cookies;
    ProgIdRegistry progIds;
    DesktopWindowBoard desktop;
    TestWord word{desktop}; // registered by the tests that want it; outlives the windows
    DlopenLibraryLoader libraries;
    bool serverStarted;
    HostMainWindow* hostWindow = nullptr;
    ProgramBridgeRig rig;
    RecordingMessageBox& boxes;
    HvIdCardReader cardReader{libraries, HV_SDTAPI_SIMULATOR, cardFolder.Path()};
    HvIdCardService cardService{cardReader, boxes, [] {}};
    std::unique_ptr<HvIeWindowService> ieWindows;
    QPushButton* mainButton = nullptr;
    int mainClicks = 0;
    QWebEnginePage* page = nullptr;
};
