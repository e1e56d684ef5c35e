// Calls from a page's leaving handlers on a real page of the engine, where the client's navigation
// rules do not hold the main frame back: a main frame that goes to another site.
#include "support/bridge_gui_harness.h"

#include <algorithm>

namespace {

// A page of the profile whose prompts go to the program's bridge, as the client's pages do, but which
// navigates wherever it is sent.
class BridgedPage final : public QWebEnginePage {
public:
    explicit BridgedPage(QWebEngineProfile* profile) : QWebEnginePage(profile) {}

protected:
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& value, QString* result) override
    {
        if (IHvPromptHandler* bridge = BridgeGui::browserApp->Bridge()) {
            if (std::optional<QString> answer = bridge->HandlePrompt(this, origin, message, value)) {
                *result = *answer;
                return true;
            }
        }
        return false;
    }
};

class LeavingGui : public BridgeGui {
protected:
    QString Serve(const std::string& path, const std::string& script)
    {
        server.Http().Get(path, [script](const httplib::Request&, httplib::Response& response) {
            response.set_content("<!doctype html><script>" + script + "</script>", "text/html");
        });
        return QString::fromStdString(server.Origin() + path);
    }

    bool Load(QWebEnginePage& page, const QString& url)
    {
        bool finished = false;
        const auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { finished = true; });
        page.load(QUrl(url));
        const bool loaded = WaitUntil([&] { return finished; }, 30000);
        QObject::disconnect(connection);
        return loaded;
    }

    bool Recorded(const std::string& call)
    {
        return WaitUntil([&] { return std::count(services.calls.begin(), services.calls.end(), call) == 1; }, 20000);
    }
};

// The page's next document is of another site (localhost), committed before the old one's pagehide
// runs in its renderer: the value is stored for the page that stored it.
TEST_F(LeavingGui, AValueStoredWhileTheMainFrameGoesToAnotherSiteIsForThePageThatStoredIt)
{
    const QString leaving = Serve("/leaving/store.html", "addEventListener('pagehide', () => "
                                                         "setStorageValue('k', 'stored in pagehide'));");
    QString elsewhere = Serve("/leaving/elsewhere.html", "");
    elsewhere.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    BridgedPage bridged(browserApp->Profile());
    ASSERT_TRUE(Load(bridged, leaving));
    ASSERT_TRUE(Load(bridged, elsewhere));
    EXPECT_TRUE(Recorded("QueueStorageValue(" + leaving.toStdString() + ",k,stored in pagehide)"));
}

} // namespace
