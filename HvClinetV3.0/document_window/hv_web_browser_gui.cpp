#include "document_window/hv_web_browser_gui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "bridge/hv_bridge_scripts.h"
#include "bridge/hv_cef_client_v8_handler.h"
#include "platform/window_caption.h"

namespace {

// The dialog template's size and the control's place in it, in pixels of the template's font.
constexpr QSize kTemplateSize(464, 286);
constexpr QRect kControlTemplateRect(116, 11, 276, 236);

void AssertGuiThread()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}

// The window's page: hands each prompt() to the window before the engine would show a dialog.
class HvWebBrowerGuiPage final : public QWebEnginePage {
public:
    HvWebBrowerGuiPage(QWebEngineProfile& profile, HvWebBrowerGui& window)
        : QWebEnginePage(&profile, &window),
          m_window(window)
    {
    }

protected:
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override
    {
        AssertGuiThread();
        if (std::optional<QString> answer = m_window.HandlePrompt(securityOrigin, message, defaultValue)) {
            *result = *answer;
            return true;
        }
        return QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    HvWebBrowerGui& m_window;
};

QString LoadingPage()
{
    QFile file(QStringLiteral(":/document_window/loading.html"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

HvWebBrowerGui::HvWebBrowerGui(const HvDocumentWindowServices& services, const QString& title, const QUrl& url,
                               QWidget* owner)
    : QWidget(owner, Qt::Window),
      m_url(url),
      m_view(new QWebEngineView(this)),
      m_placeholder(new QFrame(this)),
      m_control(MakeCom<HvOfficeDsoFramerControl>()),
      m_events(MakeCom<HvDocumentWindowEvents>(static_cast<IHvPageFunctionCaller&>(*this))),
      m_eventConnection(*m_control, *m_events),
      m_platform(this, services.boxes, services.clock, services.cookies, services.desktopWindows, services.cardService),
      m_methods(HvDocumentWindowContext{*this, m_platform, services.boxes, services.cookies, services.progIds,
                                        services.cacheFolder, QCoreApplication::applicationName().toStdString()},
                m_control),
      m_external(m_methods, services.origins, [this](int code) { End(code); })
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowIcon(services.icon);
    setWindowTitle(title);
    resize(kTemplateSize);

    auto* page = new HvWebBrowerGuiPage(services.profile, *this);
    QWebEngineScript external;
    external.setName(QStringLiteral("hv-document-window-external"));
    external.setInjectionPoint(QWebEngineScript::DocumentCreation);
    external.setWorldId(QWebEngineScript::MainWorld);
    external.setRunsOnSubFrames(true);
    external.setSourceCode(HvDocumentWindowExternalScript());
    page->scripts().insert(external);
    m_view->setPage(page);
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& committed) {
        if (committed.isValid())
            m_committedUrl = committed;
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this] { OnLoadFinished(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    static_cast<QFrame*>(m_placeholder)->setFrameShape(QFrame::Box);
    m_placeholder->setGeometry(kControlTemplateRect);
    m_placeholder->hide();
}

HvWebBrowerGui::~HvWebBrowerGui()
{
    // The control's object may outlive the window; its events must not reach it any more.
    m_eventConnection.Disconnect();
    // Deleting a page hands its pending script results over, empty: they must find this window
    // whole, not a widget whose members are gone, as they would when the page went with the children.
    delete m_view->page();
}

void HvWebBrowerGui::Start()
{
    m_view->setHtml(LoadingPage());
    showMaximized();
}

QWebEnginePage* HvWebBrowerGui::Page() const
{
    return m_view->page();
}

void HvWebBrowerGui::OnLoadFinished()
{
    AssertGuiThread();
    // The loading text stays until the URL's document replaces it.
    if (!m_loadingShown) {
        m_loadingShown = true;
        m_view->load(m_url);
        return;
    }
    // document.title, not the page's title, which would fall back to the URL.
    QPointer<HvWebBrowerGui> self(this);
    Page()->runJavaScript(QStringLiteral("document.title"), QWebEngineScript::MainWorld, [self](const QVariant& title) {
        if (self)
            SetWindowCaption(*self, title.toString());
    });
}

std::optional<QString> HvWebBrowerGui::HandlePrompt(const QUrl& securityOrigin, const QString& message,
                                                    const QString& payload)
{
    if (message == QLatin1String(kHvExternalPromptMarker)) {
        ++m_callDepth;
        const QString answer = m_external.HandleCall(securityOrigin, m_committedUrl, payload);
        if (--m_callDepth == 0 && m_closePending)
            QTimer::singleShot(0, this, [this] { close(); });
        return answer;
    }
    // The profile's scripts run in every page: the main browser's functions do nothing here, and
    // the names of windows the page opens are not kept (the marker of browser/popup_names.js).
    if (message.startsWith(QLatin1String(kHvBridgePromptMarker)))
        return MakeHvBridgeAnswer(std::nullopt, {});
    if (message == QLatin1String("hv-popup-name:"))
        return QString();
    return std::nullopt;
}

std::string HvWebBrowerGui::DocumentUrl() const
{
    return m_committedUrl.toString(QUrl::FullyEncoded).toStdString();
}

void HvWebBrowerGui::ShowControlAt(int x, int y, int width, int height)
{
    m_placeholder->setGeometry(x, y, width, height);
    m_placeholder->show();
    m_placeholder->raise();
}

void HvWebBrowerGui::CallPageFunction(const std::string& name, const std::vector<std::string>& arguments)
{
    QJsonArray args;
    for (const std::string& argument : arguments)
        args.append(QString::fromStdString(argument));
    const QJsonObject call{{QStringLiteral("name"), QString::fromStdString(name)}, {QStringLiteral("args"), args}};
    QPointer<HvWebBrowerGui> self(this);
    Page()->runJavaScript(HvBridgeScript(QStringLiteral("call_page_function.js"), QStringLiteral("HV_PAGE_CALL"), call),
                          QWebEngineScript::MainWorld, [self](const QVariant& outcome) {
                              if (self && outcome.toString() != QLatin1String("ok"))
                                  self->m_lastError = "JSCall Error:\n" + outcome.toString().toStdString();
                          });
}

void HvWebBrowerGui::End(int code)
{
    if (m_endCode >= 0)
        return;
    m_endCode = code;
    // Asked for from inside the page's call: the window goes once the call has returned.
    QTimer::singleShot(0, this, [this] { close(); });
}

void HvWebBrowerGui::closeEvent(QCloseEvent* event)
{
    AssertGuiThread();
    // A method still running in a nested loop (a dialog, a pause) holds the window until it returns.
    if (m_callDepth > 0) {
        m_closePending = true;
        event->ignore();
        return;
    }
    if (m_endCode < 0) {
        m_events->OnClose(*m_control);
        m_endCode = kEndClosed;
    }
    event->accept();
}
